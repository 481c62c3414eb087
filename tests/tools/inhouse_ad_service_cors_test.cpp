// The example in-house ad service lets a browser page of any origin read its answers: the
// browser build's requests carry the "id" and Content-Type headers, so the browser asks
// first with OPTIONS, and a cross-origin isolated page also needs the resource policy.
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/local_ad_service.hpp"

namespace renovo {
namespace {

struct Answer {
  long status = 0;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string header(const std::string& name) const {
    // Borrows the lookup of ServedRequest: names match in any case, the first match wins, and a
    // missing header gives an empty string.
    test::ServedRequest lookup;
    lookup.headers = headers;
    return lookup.header(name);
  }
};

// curl calls this for each header line, with data that has no terminating zero, hence the explicit
// length.
std::size_t keepHeader(char* data, std::size_t size, std::size_t count, void* user) {
  std::string line(data, size * count);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  // The status line and the blank line that ends the headers have no colon and are skipped. Only
  // the first colon splits, so a value may contain others.
  if (const std::size_t colon = line.find(':'); colon != std::string::npos) {
    std::size_t value = colon + 1;
    while (value < line.size() && line[value] == ' ') ++value;
    static_cast<Answer*>(user)->headers.emplace_back(line.substr(0, colon), line.substr(value));
  }
  // Any other count would make curl abort the transfer.
  return size * count;
}
// Without a write callback curl would print the body to standard output.
std::size_t dropBody(char*, std::size_t size, std::size_t count, void*) { return size * count; }

Answer ask(const test::LocalAdService& service, const std::string& method, const std::string& address,
           const std::vector<std::string>& headerLines) {
  Answer answer;
  CURL* easy = curl_easy_init();
  curl_slist* headers = nullptr;
  // curl copies the line, but the list itself must last until the transfer is done, so it is freed
  // after it.
  for (const std::string& line : headerLines) headers = curl_slist_append(headers, line.c_str());
  curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
  curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
  // The service's certificate is signed by a CA made for the test, which curl wouldn't know
  // otherwise.
  curl_easy_setopt(easy, CURLOPT_CAINFO, service.caFile().c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &keepHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &answer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &dropBody);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, 10L);
  // EXPECT lets the clean-up below run after a failed transfer; the status is then 0 if no
  // response came.
  EXPECT_EQ(curl_easy_perform(easy), CURLE_OK) << method << " " << address;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &answer.status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(easy);
  return answer;
}

TEST(InHouseAdServiceCors, AdsPicturesAndMissesMayBeReadByAnyOrigin) {
  test::LocalAdService service;
  service.putAd("3", R"({"id": 3})");
  // The bytes needn't be a real picture, since only the status and headers are checked.
  service.putPicture("p.png", "not really a png");
  const std::string origin = "Origin: http://127.0.0.1:8080";
  const struct {
    std::string address;
    std::vector<std::string> headers;
    long status;
  } cases[] = {
      {service.baseAddress() + "getAdWithId", {origin, "id: 3"}, 200},
      {service.baseAddress() + "getAdWithId", {origin, "id: 4"}, 404},
      {service.pictureAddress("p.png"), {origin}, 200},
  };
  for (const auto& c : cases) {
    const Answer answer = ask(service, "GET", c.address, c.headers);
    EXPECT_EQ(answer.status, c.status) << c.address;
    EXPECT_EQ(answer.header("Access-Control-Allow-Origin"), "*") << c.address;
    EXPECT_EQ(answer.header("Cross-Origin-Resource-Policy"), "cross-origin") << c.address;
  }
}

TEST(InHouseAdServiceCors, ThePreflightAllowsTheHeadersTheGameSends) {
  test::LocalAdService service;
  // The request a browser would send before the real one, so it names the id header without
  // carrying an id.
  const Answer answer = ask(service, "OPTIONS", service.baseAddress() + "getAdWithId",
                            {"Origin: http://127.0.0.1:8080", "Access-Control-Request-Method: GET",
                             "Access-Control-Request-Headers: content-type,id"});
  EXPECT_EQ(answer.status, 204);
  EXPECT_EQ(answer.header("Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(answer.header("Access-Control-Allow-Methods"), "GET");
  EXPECT_EQ(answer.header("Access-Control-Allow-Headers"), "content-type,id");
}

}  // namespace
}  // namespace renovo
