/*
 * Runs HTTPS GET requests on one curl multi handle. get() sets up a Transfer and returns at once;
 * advance() then lets curl work, during which the curl callbacks only record body, status line and
 * progress in that Transfer. Once curl has returned, advance() reports progress and hands ended
 * transfers to finish(), which builds the response. Callers' functions may start or cancel
 * requests, so transfers are looked up again by id before each use. The trust roots come from a
 * shared CaStore where that is supported, otherwise from a PEM bundle or curl's defaults.
 */
#include "device/curl_http_client.hpp"

#include "device/ca_store.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

namespace renovo::device {

// Curl keeps raw pointers to this object and its error buffer, so it lives on the heap behind a
// unique_ptr and must not move while the request runs.
struct CurlHttpClient::Transfer {
  HttpRequestId id = 0;
  std::string address;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  Completion done;
  Progress progress;
  std::uint64_t maxBody = 0;
  std::string body;
  std::string statusLine;
  // Set by writeBody() so that finish() can tell its own stop at the size limit from any other
  // write error.
  bool tooLarge = false;
  std::uint64_t received = 0, total = 0;
  bool progressChanged = false;
  char error[CURL_ERROR_SIZE] = {};

  // The easy handle goes first, because it still refers to the header list. Whoever destroys a
  // Transfer must have taken its handle out of the multi handle before.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }
};

namespace {

std::string readFile(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  if (!ok) return {};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ok = !in.bad();
  return text;
}

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<CurlHttpClient::Transfer*>(user);
  const std::size_t bytes = size * count;
  // A body of exactly maxBody bytes passes: with a limit of 1000 and 900 held, 100 more are taken
  // and 101 are refused.
  if (transfer.body.size() + bytes > transfer.maxBody) {
    transfer.tooLarge = true;
    return 0;  // ends the transfer with a write error
  }
  transfer.body.append(data, bytes);
  return bytes;
}

std::size_t readHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<CurlHttpClient::Transfer*>(user);
  const std::size_t bytes = size * count;
  // Curl's header data has no terminating zero, so it is only read through a view of known length.
  std::string_view line(data, bytes);
  // Each response of a redirect chain starts with its status line; the last one counts.
  if (line.starts_with("HTTP/")) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    transfer.statusLine.assign(line.substr(0, 200));
  }
  // Returning any other count would make curl abort the transfer.
  return bytes;
}

// Only notes the numbers; the caller hears of them in advance(), so many calls within one frame
// become one report. The total is 0 while the length is unknown.
int reportProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto& transfer = *static_cast<CurlHttpClient::Transfer*>(user);
  const auto received = static_cast<std::uint64_t>(std::max<curl_off_t>(now, 0));
  const auto expected = static_cast<std::uint64_t>(std::max<curl_off_t>(total, 0));
  if (received != transfer.received || expected != transfer.total) {
    transfer.received = received;
    transfer.total = expected;
    transfer.progressChanged = true;
  }
  // A value other than 0 would abort the transfer.
  return 0;
}

// Rounds to the nearest millisecond, so 0.1 gives 100. The result must not reach 0, which curl
// takes as its default connect limit or as no overall limit; the loader's minimum of 0.1 seconds
// keeps file values clear of that.
long milliseconds(double seconds) { return static_cast<long>(seconds * 1000.0 + 0.5); }

}  // namespace

CurlHttpClient::CurlHttpClient(const DeploymentConfig& config) : behaviour_(config.http) {
  // curl_global_init() is for the whole process, so it runs once however many clients are made.
  static std::once_flag initialised;
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
  std::string extraPem;
  if (!config.inHouseAdCaFile.empty()) {
    bool ok = false;
    const std::string extra = readFile(config.inHouseAdCaFile, ok);
    if (!ok) {
      // An unusable CA file does not stop the client; the reason is kept for caProblem() and the
      // extra certificates are left out.
      caProblem_ = "the CA file " + config.inHouseAdCaFile + " cannot be read";
    } else if (extra.find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
      caProblem_ = "the CA file " + config.inHouseAdCaFile + " holds no PEM certificate";
    } else {
      extraPem = extra;
    }
  }
  if (CaStore::supported()) {
    // Must be set before the first roots() call: the store is built from it once and not rebuilt.
    extraPem_ = std::move(extraPem);
    // With a service to ask, the roots load beside start-up rather than in the first
    // request's frame.
    if (!config.inHouseAdBaseAddress.empty()) roots();
  } else if (!extraPem.empty()) {
    // Setting a bundle of our own replaces curl's default file, so the system's roots
    // go in first: the extra CA is trusted beside them, never instead of them.
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    bool systemOk = false;
    const std::string system = info && info->cainfo ? readFile(info->cainfo, systemOk) : std::string();
    caBundle_ = system + "\n" + extraPem;
  }
}

// On null, get() falls back to caBundle_, or to curl's defaults if that is empty.
CaStore* CurlHttpClient::roots() {
  if (!roots_ && CaStore::supported()) roots_ = std::make_unique<CaStore>(extraPem_);
  return roots_.get();
}

// Handles leave the multi handle before they are freed, and the multi handle goes last. Requests
// still open end without a call to their completion.
CurlHttpClient::~CurlHttpClient() {
  for (auto& [id, transfer] : transfers_) curl_multi_remove_handle(multi_, transfer->easy);
  transfers_.clear();
  curl_multi_cleanup(multi_);
}

// Sends nothing itself: the transfer first moves in the next advance(), and failures such as a bad
// address also arrive through done, never from inside this call.
HttpRequestId CurlHttpClient::get(HttpRequest request, Completion done, Progress progress) {
  auto transfer = std::make_unique<Transfer>();
  transfer->id = nextId_++;
  transfer->address = request.address;
  transfer->done = std::move(done);
  transfer->progress = std::move(progress);
  // A request limit of 0 means the configured one.
  transfer->maxBody = request.maxBody ? request.maxBody : static_cast<std::uint64_t>(behaviour_.maxBody);
  transfer->easy = curl_easy_init();
  CURL* easy = transfer->easy;
  for (const auto& [name, value] : request.headers)
    transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());

  curl_easy_setopt(easy, CURLOPT_URL, request.address.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
  // Loading the roots is most of what starting a transfer costs, so they are loaded once
  // and shared. Nothing else is: no connection or TLS session outlives its request.
  if (CaStore* shared = roots(); !(shared && shared->attach(easy)) && !caBundle_.empty()) {
    // With NOCOPY curl reads caBundle_ in place, so the string must stay unchanged as long as
    // transfers exist; the blob struct itself may be a local.
    curl_blob blob{caBundle_.data(), caBundle_.size(), CURL_BLOB_NOCOPY};
    curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
  }
  curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_SESSIONID_CACHE, 0L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(behaviour_.connectTimeout));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(behaviour_.timeout));
  // Keeps curl from using signals for its timeouts, which would affect the whole process and its
  // other threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // Refuses a body whose announced length is too big before it is downloaded; writeBody() covers
  // bodies that announce none.
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->maxBody));
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "Renovo");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &readHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
  // Curl leaves progress reports off by default, and reportProgress() would not be called.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &reportProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, transfer.get());
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
  // Leads advance() from a finished easy handle back to its Transfer.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

  // Copied now, since the pointer is moved into the map below.
  const HttpRequestId id = transfer->id;
  curl_multi_add_handle(multi_, easy);
  transfers_.emplace(id, std::move(transfer));
  return id;
}

// The completion is not called for a cancelled request. An id that is unknown or already finished
// is ignored.
void CurlHttpClient::cancel(HttpRequestId id) {
  auto found = transfers_.find(id);
  if (found == transfers_.end()) return;
  curl_multi_remove_handle(multi_, found->second->easy);
  transfers_.erase(found);
}

std::vector<std::string> CurlHttpClient::inFlight() const {
  std::vector<std::string> out;
  for (const auto& [id, transfer] : transfers_) out.push_back(transfer->address);
  return out;
}

void CurlHttpClient::advance() {
  if (transfers_.empty()) return;
  int running = 0;
  curl_multi_perform(multi_, &running);

  // Callbacks may start or cancel requests, so curl's state is read out first.
  std::vector<std::pair<HttpRequestId, CURLcode>> finished;
  int queued = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
    if (message->msg != CURLMSG_DONE) continue;
    Transfer* transfer = nullptr;
    curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
    // Id and result are copied because curl's message becomes invalid once its handle is removed,
    // which finish() does.
    if (transfer) finished.emplace_back(transfer->id, message->data.result);
  }
  std::vector<HttpRequestId> moved;
  for (auto& [id, transfer] : transfers_)
    if (transfer->progressChanged && transfer->progress) moved.push_back(id);

  for (HttpRequestId id : moved) {
    auto found = transfers_.find(id);
    if (found == transfers_.end()) continue;
    Transfer& transfer = *found->second;
    transfer.progressChanged = false;
    // A copy, because the function may cancel its own request, which destroys the Transfer and the
    // original with it.
    const Progress report = transfer.progress;
    report(transfer.received, transfer.total);
  }
  // Completions follow progress, so a request that ends in this frame reports its last byte count
  // first.
  for (const auto& [id, result] : finished) {
    auto found = transfers_.find(id);
    if (found == transfers_.end()) continue;
    finish(*found->second, result);
  }
}

// The code is a CURLcode passed as an int, as the header does without curl's types.
void CurlHttpClient::finish(Transfer& transfer, int code) {
  const auto result = static_cast<CURLcode>(code);
  HttpResponse response;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &response.status);
  const char* contentType = nullptr;
  curl_easy_getinfo(transfer.easy, CURLINFO_CONTENT_TYPE, &contentType);
  if (contentType) response.contentType = contentType;

  // Tested first, because a stop by writeBody() reaches here as a plain write error that would
  // hide the cause.
  if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    response.error = "the response is larger than " + std::to_string(transfer.maxBody) + " bytes";
  } else if (result != CURLE_OK) {
    // The error buffer usually says more than the general text for the code, but curl may leave it
    // empty.
    response.error = transfer.error[0] ? transfer.error : curl_easy_strerror(result);
  } else if (response.status >= 400) {
    response.error = transfer.statusLine.empty() ? "HTTP status " + std::to_string(response.status)
                                                 : transfer.statusLine;
  } else {
    response.ok = true;
    response.body = std::move(transfer.body);
  }

  // The request is taken apart before done runs, so the callback can start or cancel others and no
  // longer sees this one in flight. The erase destroys transfer, hence the copied id and the
  // completion moved out.
  const Completion done = std::move(transfer.done);
  const HttpRequestId id = transfer.id;
  curl_multi_remove_handle(multi_, transfer.easy);
  transfers_.erase(id);
  if (done) done(response);
}

}  // namespace renovo::device
