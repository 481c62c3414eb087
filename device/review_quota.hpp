#pragma once
// The store's quota of rating dialogs for one player, as a phone's store keeps it: at most
// `limit` dialogs in any `days` days, and none at all once the player has rated. Kept in
// a small text file of the data folder, so that a restart does not reset it.
#include <cstdint>
#include <string>
#include <vector>

namespace renovo::device {

class ReviewQuota {
 public:
  struct Rules {
    int limit = 3;
    double days = 365;
  };

  // Reads `path` when there is one (empty: kept in memory only). A file that is not a
  // plain file, or not one this class wrote, is said so in one log line and left alone;
  // the quota is then kept in memory for the run.
  ReviewQuota(std::string path, Rules rules);

  // Whether the store may show a dialog at `now` (seconds on the wall clock).
  bool allows(std::int64_t now) const;
  // A dialog came up at `now`; written out at once.
  void recordShown(std::int64_t now);
  // The player gave stars: no dialog from now on.
  void recordRating();

  bool rated() const { return rated_; }
  // When the dialogs of the last `days` days came up, oldest first.
  const std::vector<std::int64_t>& shown() const { return shown_; }
  const Rules& rules() const { return rules_; }

 private:
  void load();
  void save();
  void forget(std::int64_t now);

  std::string path_;
  std::string folder_, name_;  // path_ as the data folder and the file inside it
  Rules rules_;
  bool rated_ = false;
  std::vector<std::int64_t> shown_;
  bool keepsFile_ = true;
};

}  // namespace renovo::device
