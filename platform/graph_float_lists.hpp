#pragma once
// A list of lists of floats, such as a save's ten thousand positions of three floats each,
// held in one run of floats and one of row ends rather than a vector per row: a house of
// small vectors costs more in the allocator than in reading or writing them.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <span>
#include <stdexcept>
#include <vector>

namespace renovo {

class GraphFloatLists {
 public:
  using Row = std::span<const float>;

  GraphFloatLists() = default;
  GraphFloatLists(std::initializer_list<std::initializer_list<float>> rows) {
    for (const auto& r : rows) push_back(r);
  }

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  // The floats of every row, one after another.
  std::span<const float> values() const { return values_; }

  Row operator[](std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return Row(values_.data() + begin, ends_[i] - begin);
  }
  Row at(std::size_t i) const {
    if (i >= size()) throw std::out_of_range("GraphFloatLists::at");
    return (*this)[i];
  }
  Row front() const { return (*this)[0]; }
  Row back() const { return (*this)[size() - 1]; }

  void reserve(std::size_t rows, std::size_t values) {
    ends_.reserve(rows);
    values_.reserve(values);
  }
  void clear() {
    ends_.clear();
    values_.clear();
  }
  // Rows beyond `n` dropped, or empty rows added up to it.
  void resize(std::size_t n) {
    if (n < size()) {
      values_.resize(n == 0 ? 0 : ends_[n - 1]);
      ends_.resize(n);
    } else {
      ends_.resize(n, values_.size());
    }
  }
  void assign(std::size_t n, std::initializer_list<float> row) {
    clear();
    reserve(n, n * row.size());
    for (std::size_t i = 0; i < n; ++i) push_back(row);
  }
  // Row `i` becomes `row`, whatever the two lengths; the rows after it move along.
  void replaceRow(std::size_t i, std::span<const float> row) {
    if (holds(row)) {
      const std::vector<float> copy(row.begin(), row.end());
      return replaceRow(i, std::span<const float>(copy));
    }
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    const std::size_t old = ends_[i] - begin;
    if (row.size() > old) values_.insert(values_.begin() + static_cast<std::ptrdiff_t>(ends_[i]), row.size() - old, 0.0f);
    else values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(begin + row.size()),
                       values_.begin() + static_cast<std::ptrdiff_t>(ends_[i]));
    std::copy(row.begin(), row.end(), values_.begin() + static_cast<std::ptrdiff_t>(begin));
    for (std::size_t j = i; j < ends_.size(); ++j) ends_[j] = ends_[j] - old + row.size();
  }
  void replaceRow(std::size_t i, std::initializer_list<float> row) {
    replaceRow(i, std::span<const float>(row.begin(), row.size()));
  }
  void push_back(std::span<const float> row) {
    if (holds(row)) {
      // One of its own rows: growing may move the floats, so they are found again after.
      const auto from = static_cast<std::ptrdiff_t>(row.data() - values_.data());
      const std::span<float> to = appendRow(row.size());
      std::copy_n(values_.begin() + from, row.size(), to.begin());
      return;
    }
    std::copy(row.begin(), row.end(), appendRow(row.size()).begin());
  }
  void push_back(std::initializer_list<float> row) { push_back(std::span<const float>(row.begin(), row.size())); }
  // A new last row of `n` floats for the caller to fill in.
  std::span<float> appendRow(std::size_t n) {
    values_.resize(values_.size() + n);
    ends_.push_back(values_.size());
    return std::span<float>(values_.data() + values_.size() - n, n);
  }

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Row;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Row;

    const_iterator() = default;
    const_iterator(const GraphFloatLists* lists, std::size_t i) : lists_(lists), i_(i) {}
    Row operator*() const { return (*lists_)[i_]; }
    const_iterator& operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++i_;
      return before;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }

   private:
    const GraphFloatLists* lists_ = nullptr;
    std::size_t i_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // Rows compare as lists of floats do: by value, so 0 equals -0 and a NaN equals nothing.
  friend bool operator==(const GraphFloatLists& a, const GraphFloatLists& b) {
    return a.ends_ == b.ends_ && a.values_ == b.values_;
  }

 private:
  std::vector<float> values_;

  bool holds(std::span<const float> row) const {
    const std::less<const float*> before;
    return !row.empty() && !before(row.data(), values_.data()) && before(row.data(), values_.data() + values_.size());
  }
  // Where each row's floats end in `values_`.
  std::vector<std::size_t> ends_;
};

}  // namespace renovo
