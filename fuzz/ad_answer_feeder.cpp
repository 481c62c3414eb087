/*
 * Checks the ad record reader against an independent parse of the same text. The log is captured
 * around the FromJson call alone, so the lines counted belong to that call. A refusal is judged by
 * its log line and the unchanged record, an acceptance by comparing the record with the document
 * key by key.
 */
#include "fuzz/ad_answer_feeder.hpp"

#include <nlohmann/json.hpp>

#include <string>

#include "ads/in_house_ad_object.hpp"
#include "platform/log.hpp"

namespace renovo::fuzz {

namespace {

// Swallows the output, while the capture still holds the lines to be checked.
class Discard final : public LogSink {
 public:
  void write(std::string_view) override {}
};

}  // namespace

Verdict feedAdAnswer(std::string_view text) {
  static Discard quiet;
  Log::setSink(&quiet);
  Log::clearCapture();
  ads::InHouseAdObject ad;
  // A marker that shows whether the reader wrote the title: it must survive a refusal, and also an
  // accepted answer without a title.
  ad.title = "untouched";
  const std::string body(text);
  const bool accepted = ads::InHouseAdObject::FromJson(body, ad);
  const auto lines = Log::captured();
  Log::setSink(nullptr);
  if (!accepted) {
    if (lines.size() != 1 || lines[0].rfind("In-house ad refused: ", 0) != 0)
      reportFault("a refusal without its one line");
    if (ad.title != "untouched" || ad.id != 0) reportFault("a refused answer changed the record");
    return Verdict::Refused;
  }
  if (!lines.empty()) reportFault("an accepted answer logged");
  // Parses without exceptions; bad text gives a discarded value instead.
  const auto document = nlohmann::json::parse(body, nullptr, false);
  if (document.is_discarded() || !document.is_object()) reportFault("accepted an answer that is not a JSON object");
  if (document.contains("id") && document["id"].get<std::int64_t>() != ad.id) reportFault("id differs");
  if (document.contains("title") ? document["title"].get<std::string>() != ad.title : ad.title != "untouched")
    reportFault("title differs");
  // These four started empty, so a key absent from the answer must leave its field empty.
  for (const auto& [key, value] : {std::pair<const char*, const std::string*>{"description", &ad.description},
                                   {"image", &ad.image}, {"urliOS", &ad.urliOS}, {"urlAndroid", &ad.urlAndroid}}) {
    if (document.contains(key) ? document[key].get<std::string>() != *value : !value->empty())
      reportFault(std::string(key) + " differs");
  }
  return Verdict::Accepted;
}

}  // namespace renovo::fuzz
