/*
 * Runs GET requests through the browser's fetch and hands the results to the caller in advance().
 * get() puts a Transfer in the client's own map, which owns it, and, once a fetch is to start, in
 * the shared live() map, which only points at it. The fetch callbacks look the transfer up by id
 * and note what they saw, without calling the caller's functions. advance() then reports progress
 * first and completions second. An id must leave live() before its transfer is freed, which
 * cancel(), advance() and the destructor all see to.
 */
#include "device/web/fetch_http_client.hpp"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace renovo::device::web {

struct FetchHttpClient::Transfer {
  HttpRequestId id = 0;
  std::string address;
  Completion done;
  Progress progress;
  std::uint64_t maxBody = 0;
  // Owns the characters headerList points at, so it must be complete before the first pointer is
  // taken: a later push_back could move the strings.
  std::vector<std::string> headerText;
  std::vector<const char*> headerList;  // name, value, ..., null
  emscripten_fetch_t* fetch = nullptr;
  // What the callbacks saw, for advance() to deliver.
  std::uint64_t received = 0, total = 0;
  // Cleared by advance(), so several progress events between two frames give one report with the
  // newest counts.
  bool progressChanged = false;
  // Once true, later callbacks leave the transfer alone and the next advance() delivers it.
  bool finished = false;
  bool tooLarge = false;
  HttpResponse response;

  ~Transfer() {
    // Closing a fetch in flight aborts it; its error callback then finds no transfer.
    if (fetch) emscripten_fetch_close(fetch);
  }
};

namespace {

// The fetch callbacks carry the request's id, not a pointer: a transfer may be gone
// (cancelled, the client destroyed) when the browser answers.
std::map<HttpRequestId, FetchHttpClient::Transfer*>& live() {
  // One map for all clients, since a callback is given nothing but the fetch.
  static std::map<HttpRequestId, FetchHttpClient::Transfer*> transfers;
  return transfers;
}

FetchHttpClient::Transfer* transferOf(emscripten_fetch_t* fetch) {
  const auto id = static_cast<HttpRequestId>(reinterpret_cast<std::uintptr_t>(fetch->userData));
  auto found = live().find(id);
  return found == live().end() ? nullptr : found->second;
}

std::string lower(std::string text) {
  // tolower() is undefined for negative values, which a plain char above 0x7f can have.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Searches the header block line by line, ignoring the case of the name. In "Content-Type:
// text/html" the colon is at 12, the space after it is skipped and "text/html" is returned;
// without such a header the result is empty.
std::string contentTypeOf(emscripten_fetch_t* fetch) {
  const std::size_t length = emscripten_fetch_get_response_headers_length(fetch);
  if (length == 0) return {};
  // The extra byte is for the terminator the call writes; strlen() then cuts the string back to
  // the text.
  std::string headers(length + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size());
  headers.resize(std::strlen(headers.c_str()));
  std::size_t start = 0;
  while (start < headers.size()) {
    std::size_t end = headers.find('\n', start);
    if (end == std::string::npos) end = headers.size();
    std::string line = headers.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos && lower(line.substr(0, colon)) == "content-type") {
      std::size_t value = colon + 1;
      while (value < line.size() && line[value] == ' ') ++value;
      return line.substr(value);
    }
    start = end + 1;
  }
  return {};
}

// Turns an ended fetch into the response advance() will deliver. Size is tested first, so a 200
// answer of 1200 bytes with maxBody 1000 fails and its body is not copied.
void settle(emscripten_fetch_t* fetch, bool success) {
  FetchHttpClient::Transfer* transfer = transferOf(fetch);
  // The request may have been cancelled, or already failed in onProgress() for its size; the first
  // outcome stands.
  if (!transfer || transfer->finished) return;
  transfer->finished = true;
  HttpResponse& response = transfer->response;
  response.status = fetch->status;
  response.contentType = contentTypeOf(fetch);
  const std::uint64_t size = fetch->numBytes;
  if (transfer->tooLarge || size > transfer->maxBody) {
    response.error = "the response is larger than " + std::to_string(transfer->maxBody) + " bytes";
  } else if (success && fetch->status < 400) {
    response.ok = true;
    response.body.assign(fetch->data ? fetch->data : "", static_cast<std::size_t>(size));
  } else if (fetch->status == 0) {
    // No answer the page may read: the network, TLS, or the server's CORS headers.
    response.error = "no response (network, certificate or cross-origin refusal)";
  } else {
    response.error = "HTTP status " + std::to_string(fetch->status);
    // The status text may be empty, and then the message ends at the number instead of in a blank.
    if (fetch->statusText[0]) response.error += std::string(" ") + fetch->statusText;
  }
}

void onSuccess(emscripten_fetch_t* fetch) { settle(fetch, true); }
void onError(emscripten_fetch_t* fetch) { settle(fetch, false); }
void onProgress(emscripten_fetch_t* fetch) {
  FetchHttpClient::Transfer* transfer = transferOf(fetch);
  if (!transfer || transfer->finished) return;
  // The offset of this piece plus its size: 500 bytes at offset 3000 make 3500 received.
  const std::uint64_t received = fetch->dataOffset + fetch->numBytes;
  if (received != transfer->received || fetch->totalBytes != transfer->total) {
    transfer->received = received;
    transfer->total = fetch->totalBytes;
    transfer->progressChanged = true;
  }
  // Either count is enough to fail the request early. The fetch is closed later, when advance()
  // frees the transfer.
  if (received > transfer->maxBody || fetch->totalBytes > transfer->maxBody) {
    transfer->tooLarge = true;
    transfer->finished = true;
    transfer->response.status = fetch->status;
    transfer->response.error = "the response is larger than " + std::to_string(transfer->maxBody) + " bytes";
  }
}

}  // namespace

// substr() stops at the end of the text, so an address shorter than eight characters just compares
// unequal.
bool isHttpsAddress(const std::string& address) { return lower(address.substr(0, 8)) == "https://"; }

FetchHttpClient::FetchHttpClient(const DeploymentConfig& config) : behaviour_(config.http) {
  if (!config.inHouseAdCaFile.empty())
    caProblem_ = "the CA file " + config.inHouseAdCaFile + " is not used: the browser checks certificates itself";
}

FetchHttpClient::~FetchHttpClient() {
  // live() outlasts this client, so its pointers must go before clear() frees the transfers.
  // Completions not yet delivered are dropped.
  for (auto& [id, transfer] : transfers_) live().erase(id);
  transfers_.clear();
}

HttpRequestId FetchHttpClient::get(HttpRequest request, Completion done, Progress progress) {
  auto transfer = std::make_unique<Transfer>();
  // Ids are unique among all clients: the callbacks find transfers by id alone.
  static HttpRequestId nextId = 1;
  transfer->id = nextId++;
  transfer->address = request.address;
  transfer->done = std::move(done);
  transfer->progress = std::move(progress);
  // A request with a cap of 0 gets the configured one.
  transfer->maxBody = request.maxBody ? request.maxBody : static_cast<std::uint64_t>(behaviour_.maxBody);
  const HttpRequestId id = transfer->id;
  if (!isHttpsAddress(request.address)) {
    // Failed at once, reported like any other completion: in the next advance().
    transfer->finished = true;
    transfer->response.error = "only https addresses are fetched";
  } else {
    for (const auto& [name, value] : request.headers) {
      transfer->headerText.push_back(name);
      transfer->headerText.push_back(value);
    }
    for (const std::string& text : transfer->headerText) transfer->headerList.push_back(text.c_str());
    transfer->headerList.push_back(nullptr);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = &onSuccess;
    attr.onerror = &onError;
    attr.onprogress = &onProgress;
    attr.userData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
    attr.requestHeaders = transfer->headerList.data();
    // Seconds become whole milliseconds, rounded: 0.0126 gives 12.6 + 0.5, cut to 13. A negative
    // timeout counts as 0.
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(0.0, behaviour_.timeout) * 1000.0 + 0.5);
    // Registered before the fetch starts, so that even a callback made during emscripten_fetch()
    // finds its transfer.
    live()[id] = transfer.get();
    transfer->fetch = emscripten_fetch(&attr, request.address.c_str());
  }
  transfers_.emplace(id, std::move(transfer));
  return id;
}

void FetchHttpClient::cancel(HttpRequestId id) {
  auto found = transfers_.find(id);
  if (found == transfers_.end()) return;
  live().erase(id);
  transfers_.erase(found);
}

// Requests that have finished or were refused are still listed until advance() delivers them.
std::vector<std::string> FetchHttpClient::inFlight() const {
  std::vector<std::string> out;
  for (const auto& [id, transfer] : transfers_) out.push_back(transfer->address);
  return out;
}

void FetchHttpClient::advance() {
  if (transfers_.empty()) return;
  // Callbacks may start or cancel requests, so what to deliver is read out first.
  std::vector<HttpRequestId> moved, finished;
  // A request started by a callback below is not in these lists, so even one refused at once waits
  // for the next call.
  for (auto& [id, transfer] : transfers_) {
    if (transfer->progressChanged && transfer->progress) moved.push_back(id);
    if (transfer->finished) finished.push_back(id);
  }
  for (HttpRequestId id : moved) {
    auto found = transfers_.find(id);
    if (found == transfers_.end()) continue;
    Transfer& transfer = *found->second;
    transfer.progressChanged = false;
    // A copy, because the function may cancel its own request and so free the one stored in the
    // transfer.
    const Progress report = transfer.progress;
    report(transfer.received, transfer.total);
  }
  for (HttpRequestId id : finished) {
    auto found = transfers_.find(id);
    if (found == transfers_.end()) continue;
    std::unique_ptr<Transfer> transfer = std::move(found->second);
    transfers_.erase(found);
    live().erase(id);
    // Response and completion are moved out so that the transfer can be freed, and its fetch
    // closed, before the caller's code runs.
    const HttpResponse response = std::move(transfer->response);
    const Completion done = std::move(transfer->done);
    transfer.reset();
    if (done) done(response);
  }
}

}  // namespace renovo::device::web
