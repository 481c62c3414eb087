// The script runner's own commands: scenes and frames, operations, fields and poses,
// the log, the settings store, the links the game opened and the scene dump.
#include <cmath>
#include <fstream>

#include "app/inspect/scene_dump.hpp"
#include "app/script/script_numbers.hpp"
#include "app/script/script_runner.hpp"
#include "app/script/value_text.hpp"
#include "device/recording_link_opener.hpp"
#include "engine/core/operation_call.hpp"
#include "engine/core/world.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"
#include "platform/services.hpp"
#include "platform/settings.hpp"
#include "platform/text.hpp"

namespace renovo::app {

namespace {

// Keeps a failure message readable when a value formats to no text, such as "found nothing,
// expected ...".
std::string shown(const std::string& text) { return text.empty() ? "nothing" : text; }

// A start at or past the end gives an empty list, so a command without further words needs no
// special case and no iterator goes out of range.
ScriptArgs rest(const ScriptArgs& args, std::size_t from) {
  return from < args.size() ? ScriptArgs(args.begin() + static_cast<std::ptrdiff_t>(from), args.end()) : ScriptArgs{};
}

// "Door.Open" -> "Door", "Open"
void splitMember(const ScriptContext& ctx, const std::string& text, const char* what, std::string& cls,
                 std::string& member) {
  // The first dot divides the text, so "Door.Open.Now" gives "Door" and "Open.Now". A missing,
  // leading or trailing dot is refused, which leaves neither part empty.
  const auto dot = text.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == text.size())
    ctx.fail("wants CLASS." + std::string(what) + ", not \"" + text + "\"");
  cls = text.substr(0, dot);
  member = text.substr(dot + 1);
}

// Looks the name up in the component's class description; on a miss the message lists the fields
// there are, so a misspelling can be put right from the script's output.
const FieldInfo& fieldOf(const ScriptContext& ctx, const Component& c, const std::string& name) {
  const ClassInfo& cls = c.classInfo();
  if (const FieldInfo* f = cls.field(name)) return *f;
  std::string names;
  for (const auto& f : cls.fields) names += (names.empty() ? "" : ", ") + f.name;
  ctx.fail(cls.name + " has no field \"" + name + "\" (its fields: " + (names.empty() ? "none" : names) + ")");
}

// Turns a parse error into a failed command, so callers get a usable value or do not go on. The
// use passed along tells parseValue whether the value is to be assigned or compared.
Value parsed(const ScriptContext& ctx, const FieldType& type, const ScriptArgs& words, ValueUse use) {
  Value v;
  std::string error;
  if (!parseValue(type, words, ctx.world(), use, v, error)) ctx.fail(error);
  return v;
}

// The object's own properties that set and expect share with CLASS.FIELD.
enum class Property { Active, Tag, Layer, Name, Position, Euler };

// Leaves p untouched when the word is unknown, so p may be read only after a true result; both
// callers fail at once otherwise.
bool propertyOf(const std::string& word, Property& p) {
  static const std::pair<const char*, Property> names[] = {
      {"active", Property::Active}, {"tag", Property::Tag},           {"layer", Property::Layer},
      {"name", Property::Name},     {"position", Property::Position}, {"euler", Property::Euler}};
  for (const auto& [n, value] : names)
    if (word == n) {
      p = value;
      return true;
    }
  return false;
}

// Has to agree with propertyValue and with the as<> reads in set. A layer is declared as an int
// here, yet its parsed value is read there as std::int64_t.
FieldType propertyType(Property p) {
  switch (p) {
    case Property::Active: return FieldTraits<bool>::type();
    case Property::Tag:
    case Property::Name: return FieldTraits<std::string>::type();
    case Property::Layer: return FieldTraits<int>::type();
    case Property::Position:
    case Property::Euler: return FieldTraits<Vec3>::type();
  }
  return {};
}

Value propertyValue(const GameObject& o, Property p) {
  switch (p) {
    case Property::Active: return Value(o.activeSelf());
    case Property::Tag: return Value(o.tag());
    case Property::Name: return Value(o.name());
    case Property::Layer: return Value(o.layer());
    case Property::Position: return Value(o.transform().position());
    case Property::Euler: return Value(o.transform().eulerAngles());
  }
  return {};
}

// The rightmost factor acts first: the turn about z, then x, then y. The work is done in doubles
// so that rounding stays small beside the tolerance sameAngles applies.
glm::dquat rotationOf(const Vec3& degrees) {
  const glm::dvec3 r = glm::radians(glm::dvec3(degrees));
  return glm::angleAxis(r.y, glm::dvec3(0, 1, 0)) * glm::angleAxis(r.x, glm::dvec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::dvec3(0, 0, 1));
}

// Angles that differ by whole turns, or another triple for the same rotation, match too.
bool sameAngles(const Vec3& a, const Vec3& b) {
  // First each axis by itself: 350 and -10 differ by 360, whose remainder is 0, so they match.
  bool each = true;
  for (int i = 0; i < 3; ++i)
    each = each && std::abs(std::remainder(double{a[i]} - double{b[i]}, 360.0)) <= kFloatTolerance;
  if (each) return true;
  // Then the rotations as wholes: d is the turn left over from a to b. The triples (180, 0, 0) and
  // (0, 180, 180) fail the test by axis, yet leave no turn between them.
  const glm::dquat d = glm::inverse(rotationOf(a)) * rotationOf(b);
  // A quaternion and its negative are the same rotation, so the sign of w is dropped; without
  // that, equal rotations could come out a full turn apart. atan2 stays accurate for the tiny
  // angles that matter here.
  const double angle = 2 * std::atan2(glm::length(glm::dvec3(d.x, d.y, d.z)), std::abs(d.w));
  return glm::degrees(angle) <= kFloatTolerance;
}

void usageOfProperty(const ScriptContext& ctx, const std::string& word) {
  ctx.fail("\"" + word + "\" is neither CLASS.FIELD nor active, tag, layer, name, position or euler");
}

// ---- commands ----

void scene(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "N, a build index");
  const std::int64_t index = countArg(ctx, args[0], "a build index");
  // The index is checked against the build list while it is still 64 bits wide, so the cast to int
  // below cannot turn an oversized number into a valid one.
  const auto size = static_cast<std::int64_t>(ctx.world().buildList().scenes.size());
  if (index >= size)
    ctx.fail("no scene with build index " + std::to_string(index) + " (the build list has " + std::to_string(size) +
             ")");
  // Remembers how long the log was, so that a failed load quotes its last line only if the log has
  // grown since, and not an older, unrelated one.
  const std::size_t before = Log::captured().size();
  if (!ctx.world().loadSceneNow(static_cast<int>(index))) {
    const auto lines = Log::captured();
    ctx.fail("the scene did not load" + (lines.size() > before ? ": " + lines.back() : std::string()));
  }
}

void frames(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "N, a number of frames");
  ctx.runFrames(countArg(ctx, args[0], "a number of frames"));
}

void step(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "S, the frame time in seconds");
  const double s = fractionArg(ctx, args[0], "a frame time in seconds");
  // Zero is refused because the clock would not advance, and loops such as the one in run wait for
  // it to do so.
  if (s <= 0 || s > 10) ctx.fail("the frame time must be above 0 and at most 10 seconds, not " + args[0].text);
  ctx.world().clock().step = s;
}

void run(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "S, seconds of real time");
  const double s = fractionArg(ctx, args[0], "a number of seconds");
  if (s < 0) ctx.fail("cannot run for a negative time");
  // The end is fixed before the first frame, so a frame that overshoots is not made up for. With 0
  // seconds no frame runs.
  const double end = ctx.world().clock().realTime + s;
  // A little slack so 60 steps of 1/60 make one second, not 61 steps.
  while (ctx.world().clock().realTime < end - 1e-9) ctx.runFrames(1);
}

// `within S COMMAND ...`: frames until the command holds. In a window `run` counts the
// wall clock while the game counts capped frame times, so what a slow window must wait
// for is waited for by what it is, not by how long it should take.
void within(const ScriptArgs& args, ScriptContext& ctx) {
  // The upper bound is the time, the command and 64 arguments, as many as set and expect take
  // themselves.
  ctx.requireArgs(args, 2, 66, "S COMMAND [ARGUMENTS]");
  const double s = fractionArg(ctx, args[0], "a number of seconds");
  if (s < 0 || s > 3600) ctx.fail("wants 0 to 3600 seconds, not " + args[0].text);
  const std::string& command = args[1].text;
  // Refused before anything runs, so one time limit governs the whole wait.
  if (command == "within") ctx.fail("cannot wait on another within");
  const ScriptArgs inner = rest(args, 2);
  const double end = ctx.world().clock().realTime + s;
  std::string failure;
  // The command is tried before the time is checked, so 0 seconds still gives it one try, and the
  // state after the last frame is tried too. It is run anew after each frame, which matters for a
  // command that changes something before it fails.
  while (!ctx.attempt(command, inner, failure)) {
    // Only the reason of the latest try is reported, which is the state the wait ended in.
    if (ctx.world().clock().realTime >= end - 1e-9) ctx.fail("still not so after " + args[0].text + " s: " + failure);
    ctx.runFrames(1);
  }
}

void call(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 2, 3, "PATH CLASS.OPERATION [ARG]");
  GameObject& o = ctx.object(args[0].text);
  engine::OperationCall op;
  std::string error;
  // A missing third word is passed as null, not as an empty word. The operation is invoked only
  // once it has been resolved, and whichever of the two steps fails has its error reported.
  if (!op.resolve(o, args[1].text, args.size() == 3 ? &args[2] : nullptr, valueLookup(ctx.world(), ValueUse::Assign),
                  error) ||
      !op.invoke(Value(), error))
    ctx.fail(error);
}

void set(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 2, 64, "PATH CLASS.FIELD VALUE");
  GameObject& o = ctx.object(args[0].text);
  const std::string& what = args[1].text;
  const ScriptArgs words = rest(args, 2);
  Property p;
  // A dot decides how the word is read: "layer" is a property of the object, while "Door.layer" is
  // a field of its Door component.
  if (what.find('.') == std::string::npos) {
    if (!propertyOf(what, p)) usageOfProperty(ctx, what);
    // The value is parsed by the property's type before the switch, so each case can read it as
    // that type and a bad value changes nothing.
    const Value v = parsed(ctx, propertyType(p), words, ValueUse::Assign);
    switch (p) {
      case Property::Active: o.setActive(*v.as<bool>()); break;
      case Property::Tag: o.setTag(*v.as<std::string>()); break;
      case Property::Name: o.setName(*v.as<std::string>()); break;
      case Property::Layer:
        // The range is checked on the 64-bit value, before the cast, so a huge number cannot wrap
        // into 0 to 31.
        if (*v.as<std::int64_t>() < 0 || *v.as<std::int64_t>() > 31) ctx.fail("a layer is 0 to 31");
        o.setLayer(static_cast<int>(*v.as<std::int64_t>()));
        break;
      case Property::Position: o.transform().setPosition(*v.as<Vec3>()); break;
      case Property::Euler: o.transform().setEulerAngles(*v.as<Vec3>()); break;
    }
    return;
  }
  std::string clsName, fieldName;
  splitMember(ctx, what, "FIELD", clsName, fieldName);
  Component& c = ctx.component(o, clsName);
  const FieldInfo& f = fieldOf(ctx, c, fieldName);
  // Checked before the value is parsed, so a read-only field is named as the reason even if the
  // value is bad as well.
  if (f.readOnly()) ctx.fail(clsName + "." + fieldName + " is read-only");
  const Value v = parsed(ctx, f.type, words, ValueUse::Assign);
  // A value can parse and still be turned down by the field's setter, and the script must not go
  // on as if it had been stored.
  if (!f.set(c, v)) ctx.fail("the value does not fit " + clsName + "." + fieldName + " (a " + f.type.typeName + ")");
}

void expect(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 2, 64, "PATH CLASS.FIELD VALUE");
  GameObject& o = ctx.object(args[0].text);
  const std::string& what = args[1].text;
  const ScriptArgs words = rest(args, 2);
  Property p;
  Value actual, expected;
  FieldType type;
  // Tells properties from fields as set does, but parses the value for comparison. Both branches
  // return on a match, so the failure below is reached only with both values filled in.
  if (what.find('.') == std::string::npos) {
    if (!propertyOf(what, p)) usageOfProperty(ctx, what);
    type = propertyType(p);
    expected = parsed(ctx, type, words, ValueUse::Compare);
    actual = propertyValue(o, p);
    // Euler angles get their own comparison because the same rotation can be read back as
    // different numbers from those a script wrote.
    if (p == Property::Euler ? sameAngles(*actual.as<Vec3>(), *expected.as<Vec3>()) : sameValue(actual, expected))
      return;
  } else {
    std::string clsName, fieldName;
    splitMember(ctx, what, "FIELD", clsName, fieldName);
    Component& c = ctx.component(o, clsName);
    const FieldInfo& f = fieldOf(ctx, c, fieldName);
    type = f.type;
    expected = parsed(ctx, type, words, ValueUse::Compare);
    actual = f.get(c);
    if (sameValue(actual, expected)) return;
  }
  // Both values are formatted with the same type, so the two halves of the message can be compared
  // directly.
  ctx.fail("found " + shown(formatValue(actual, &type)) + ", expected " + shown(formatValue(expected, &type)));
}

void expectNone(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "PATH");
  // An inactive object counts as found as well, and the message says so, since it may not be
  // visible in the scene.
  if (GameObject* o = ctx.world().find(args[0].text))
    ctx.fail("found an object there" + std::string(o->activeInHierarchy() ? "" : " (inactive)"));
}

std::string logTail(const std::vector<std::string>& lines) {
  if (lines.empty()) return "the log has no lines since the previous expect-log";
  std::string s = "the log has " + std::to_string(lines.size()) + " line" + (lines.size() == 1 ? "" : "s") +
                  " since the previous expect-log, the last: ";
  // At most the last three lines are quoted: of 5 lines, from is 2 and the third to fifth appear.
  const std::size_t from = lines.size() > 3 ? lines.size() - 3 : 0;
  for (std::size_t i = from; i < lines.size(); ++i) s += (i == from ? "" : " | ") + quoteWord(lines[i]);
  return s;
}

void expectLog(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "TEXT");
  // The text must equal a whole line; a part of one does not match.
  const auto lines = Log::captured();
  for (const auto& l : lines)
    if (l == args[0].text) {
      // A match drops the entire capture, including lines after the matching one. Two lines logged
      // in the same frame can therefore not both be found by two expect-log commands in a row.
      Log::clearCapture();
      return;
    }
  ctx.fail(logTail(lines));
}

void expectNoLog(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "TEXT");
  // Looks at the same lines as expect-log but leaves the capture as it is, so it can be repeated,
  // or followed by an expect-log, without losing lines. After an expect-log that matched, it sees
  // only newer lines.
  const auto lines = Log::captured();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == args[0].text)
      ctx.fail("found it, line " + std::to_string(i + 1) + " of " + std::to_string(lines.size()) +
               " since the previous expect-log");
}

void expectSetting(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 2, 2, "KEY VALUE (or absent)");
  const std::string& key = args[0].text;
  const ScriptWord& want = args[1];
  const auto entry = ctx.settings().entry(key);
  // Only the bare word means that the key must be missing; in quotes, "absent" is an ordinary
  // string value to compare with.
  const bool wantAbsent = !want.quoted && want.text == "absent";
  if (!entry) {
    if (!wantAbsent) ctx.fail("found nothing: the store holds no \"" + key + "\"");
    return;
  }
  const std::string found = entry->type == SettingEntry::Type::Int ? "the integer " + std::to_string(entry->intValue)
                                                                   : "the string " + quoteWord(entry->stringValue);
  if (wantAbsent) ctx.fail("found " + found);
  // The stored type decides how the wanted word is read: for an integer it must parse as a whole
  // number, for a string it must match exactly. A stored string of digits therefore matches the
  // same digits written without quotes.
  if (entry->type == SettingEntry::Type::Int) {
    std::int64_t n;
    if (readWhole(want.text, n) && n == entry->intValue) return;
  } else if (want.text == entry->stringValue) {
    return;
  }
  ctx.fail("found " + found);
}

// Quotes each address, so that the borders between them stay visible in the message.
std::string listed(const std::vector<std::string>& addresses) {
  if (addresses.empty()) return "none";
  std::string out;
  for (const auto& a : addresses) out += (out.empty() ? "" : " ") + quoteWord(a);
  return out;
}

// What the game asked the link opener to open, as the recording opener of a run without a
// display keeps it.
void expectOpened(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1000, "ADDRESS... | none");
  auto* recorder = dynamic_cast<device::RecordingLinkOpener*>(Services::current().links);
  if (!recorder) ctx.fail("no recording link opener is installed (only a run without a display has one)");
  std::vector<std::string> want;
  // A single unquoted none leaves the wanted list empty; quoted, or beside other words, it is
  // taken as an address.
  if (!(args.size() == 1 && args[0].text == "none" && !args[0].quoted))
    for (const auto& a : args) want.push_back(a.text);
  const std::vector<std::string> found = recorder->opened();
  // The lists are compared whole, so the order, the number and any repeats of the addresses have
  // to match.
  if (found != want) ctx.fail("opened " + listed(found) + ", expected " + listed(want));
}

void dump(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "FILE");
  // Binary mode keeps line ends as the dump has them on every platform, and an older file of that
  // name is replaced.
  std::ofstream out(args[0].text, std::ios::binary | std::ios::trunc);
  if (out) out << dumpScene(ctx.world());
  // The flush brings out errors of buffered writes, such as a full disk, while the command can
  // still fail; the stream's destructor would pass over them silently.
  if (!out || !out.flush()) ctx.fail("cannot write " + quoteWord(args[0].text));
}

void logLine(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "TEXT");
  log(args[0].text);
}

}  // namespace

// The names are what a script writes. within compares its inner command with its own name as text,
// so renaming it here means changing that test too.
void registerCoreCommands(ScriptRunner& runner) {
  runner.addCommand("scene", scene);
  runner.addCommand("frames", frames);
  runner.addCommand("step", step);
  runner.addCommand("run", run);
  runner.addCommand("call", call);
  runner.addCommand("set", set);
  runner.addCommand("expect", expect);
  runner.addCommand("expect-none", expectNone);
  runner.addCommand("expect-log", expectLog);
  runner.addCommand("expect-no-log", expectNoLog);
  runner.addCommand("expect-setting", expectSetting);
  runner.addCommand("expect-opened", expectOpened);
  runner.addCommand("dump", dump);
  runner.addCommand("log", logLine);
  runner.addCommand("within", within);
}

}  // namespace renovo::app
