/*
 * Turns the plan's list of catalogues into a tree of screen objects, written as JSON, and puts it
 * where a placeholder stands in the scene. expandCatalogues drives the work: readCatalogue checks
 * a catalogue against its template and material files and reduces it to a Catalogue of Entry
 * values, from which tabsObject, panelObject and entryObject then build the objects. An entry's
 * place in its list ties the parts together, being its index in the References arrays, the number
 * its click passes on and, for a template, the prefabNumber it must carry. Tabs, rows and buttons
 * reach the panels by paths under "Canvas/Catalogues/", so catalogue names must be unique.
 */
#include "tools/catalogue_panels.hpp"

#include <fstream>
#include <string>
#include <vector>

namespace renovo::housegen {

using nlohmann::json;

namespace {

// Being noreturn, this lets readFile end in a catch block without a return, and lets callers use a
// pointer or field right after the check that guards it.
[[noreturn]] void bad(const std::string& where, const std::string& what) { throw CatalogueError(where + ": " + what); }

// Canvas units at the reference 1280 x 720; the lowest screen the scaler makes is 644 high
// (a 20:9 phone held sideways), so everything stays within 100 .. 560 from the top, and the
// narrowest (a 16:10 window) 1214 wide, so a panel ends short of the crosshair at 591.
constexpr double kTop = 84, kTabWidth = 160, kTabHeight = 44, kTabStep = 50;
// The panel starts at 24 + 160 + 12 = 196, one gap right of the tabs, and ends at 196 + 370 = 566.
// At full height its bottom lies at 84 + 460 = 544.
constexpr double kPanelX = 24 + kTabWidth + 12, kPanelWidth = 370, kPanelHeight = 460;
constexpr double kHeader = 64, kPad = 12, kRowHeight = 56, kRowStep = 62;

const json kPanelColour = {0.1, 0.1, 0.14, 0.94};
const json kTabColour = {0.2, 0.25, 0.35, 1};
const json kRowColour = {0.24, 0.27, 0.34, 1};
const json kWhite = {1, 1, 1, 1};
const json kGold = {1, 0.85, 0.2, 1};
// The low alpha lets the tab's own colour and words show through the light.
const json kLight = {0.5, 0.7, 1, 0.45};

json readFile(const std::filesystem::path& path, const std::string& where) {
  std::ifstream in(path);
  if (!in) bad(where, path.string() + " cannot be opened");
  try {
    return json::parse(in);
  } catch (const json::parse_error& e) {
    bad(where, path.string() + " is not valid JSON: " + e.what());
  }
}

// A value that is not an object contains no key, so it is refused here too; readCatalogue relies
// on that for entries, which it does not check itself. An empty text passes.
std::string textOf(const json& j, const char* key, const std::string& where) {
  if (!j.contains(key) || !j[key].is_string()) bad(where, std::string("needs the text \"") + key + "\"");
  return j[key].get<std::string>();
}

// Between equal anchors `size` is the object's size; between spread anchors it is added to the
// span, so a negative size insets. Positions count upwards, so whatever hangs from a top edge has
// a negative y.
json layout(json anchorMin, json anchorMax, json pivot, json position, json size) {
  return {{"class", "RectLayout"},
          {"fields",
           {{"anchorMin", std::move(anchorMin)}, {"anchorMax", std::move(anchorMax)}, {"pivot", std::move(pivot)},
            {"anchoredPosition", std::move(position)}, {"sizeDelta", std::move(size)}}}};
}
json stretch() { return layout({0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {0, 0}); }
// An empty sprite name leaves the field out, as for a swatch whose material has no texture. With
// `target` false the image takes no clicks, so they reach the button under it.
json image(const json& colour, const std::string& sprite = "round_button", bool target = true) {
  json fields = {{"color", colour}};
  if (!sprite.empty()) fields["sprite"] = sprite;
  if (!target) fields["raycastTarget"] = false;
  return {{"class", "Image"}, {"fields", fields}};
}
json text(const std::string& words, int size, const std::string& alignment, const json& colour, bool bold = false) {
  json fields = {{"text", words}, {"fontSize", size}, {"alignment", alignment}, {"color", colour}, {"raycastTarget", false}};
  if (bold) fields["bold"] = true;
  return {{"class", "Text"}, {"fields", fields}};
}
json button(json onClick) { return {{"class", "Button"}, {"fields", {{"onClick", std::move(onClick)}}}}; }
json label(const std::string& words, int size) {
  return {{"name", "Label"}, {"components", {stretch(), text(words, size, "MiddleCenter", kWhite)}}};
}

// What an entry shows and passes.
struct Entry {
  // `name` becomes the row's object name and must be unique in its catalogue, while `label` is
  // only shown. The price is already formatted, as "$120". An entry never has both a swatch and a
  // picture: a swatch needs the catalogue to name materials, which showsPictures rules out.
  std::string name, label, price, swatchSprite;
  json swatchColour;    // null: no swatch
  std::string picture;  // empty: no picture of a model
};

// Bought objects show their model; a catalogue that also names materials shows those.
bool showsPictures(const json& c) { return c.is_object() && c.contains("templates") && !c.contains("materials"); }

struct Catalogue {
  std::string name, tab, call;
  std::vector<Entry> entries;
};

// The colour and picture of a material file, for a swatch.
void swatchOf(const std::filesystem::path& contentDir, const std::string& material, const std::string& where,
              Entry& e) {
  const json m = readFile(contentDir / "materials" / (material + ".json"), where);
  // Without a "_Color" the swatch is white.
  e.swatchColour = m.contains("colors") && m["colors"].contains("_Color") ? m["colors"]["_Color"] : kWhite;
  e.swatchSprite = m.value("mainTexture", "");
}

// Returns the first match as a pointer into `object`, so the caller must keep that object alive
// while using it.
const json* componentOf(const json& object, const std::string& cls) {
  if (!object.contains("components") || !object["components"].is_array()) return nullptr;
  for (const json& c : object["components"])
    if (c.value("class", "") == cls) return &c;
  return nullptr;
}

// Reads entries in order and fills the template and material arrays alongside them, so that one
// index serves all three. `references` is written only after every entry has passed.
Catalogue readCatalogue(const json& c, size_t index, const std::filesystem::path& contentDir, json& references) {
  const std::string where = "catalogues[" + std::to_string(index) + "]";
  if (!c.is_object()) bad(where, "must be an object");
  Catalogue cat;
  cat.name = textOf(c, "name", where);
  cat.tab = c.value("tab", cat.name);
  cat.call = textOf(c, "call", where);
  const std::string here = "catalogue " + cat.name;
  // An empty list is refused, so the panel's height can count on at least one row.
  if (!c.contains("entries") || !c["entries"].is_array() || c["entries"].empty())
    bad(here, "needs a list of \"entries\"");
  const std::string templatesField = c.value("templates", "");
  const std::string materialsField = c.value("materials", "");
  // Both may be named: each entry is then a template that also supplies a material, as a paint
  // bucket does.
  if (templatesField.empty() && materialsField.empty()) bad(here, "needs \"templates\" or \"materials\": the References arrays");
  json templates = json::array(), materials = json::array();
  for (size_t i = 0; i < c["entries"].size(); ++i) {
    const json& e = c["entries"][i];
    const std::string at = here + " entry " + std::to_string(i);
    Entry entry;
    if (!templatesField.empty()) {
      // A bought object: its template gives the price and must agree with its place here.
      const std::string name = textOf(e, "template", at);
      const json t = readFile(contentDir / "templates" / (name + ".json"), at);
      // Kept in a local, as is `kids` below, because componentOf returns pointers into them.
      const json object = t.value("object", json::object());
      const json* item = componentOf(object, "Interactable_Item");
      if (!item || !item->contains("fields")) bad(at, name + " has no Interactable_Item");
      // A missing prefabNumber reads as -1, which matches no place and is refused. Moving an entry
      // in the plan therefore means renumbering the templates that shift with it.
      const json& f = (*item)["fields"];
      if (f.value("prefabNumber", -1) != static_cast<int>(i))
        bad(at, name + " has prefabNumber " + std::to_string(f.value("prefabNumber", -1)) + ", its place is " +
                    std::to_string(i));
      // A catalogue with a list from 0 to 4 takes only templates of that list. One without a list,
      // or with a number outside that range, takes templates that are outside it too: with no
      // "list", a template with 7 or none passes and one with 2 is refused.
      const int list = f.value("listNumber", -1), wanted = c.value("list", -1);
      const bool others = wanted > 4 || wanted < 0;
      if (others ? (list >= 0 && list <= 4) : list != wanted)
        bad(at, name + " has listNumber " + std::to_string(list) + ", the catalogue's is " + std::to_string(wanted));
      // Only whole numbers pass; 12.5 and even 12.0 are refused.
      if (!f.contains("price") || !f["price"].is_number_integer()) bad(at, name + " has no price");
      entry.name = name;
      // The plan's label wins, then the name of the template's object, then the template's file
      // name.
      entry.label = e.value("label", object.value("name", name));
      entry.price = "$" + std::to_string(f["price"].get<int>());
      templates.push_back(name);
      if (showsPictures(c)) entry.picture = pictureSprite(name);
      if (!materialsField.empty()) {
        // A paint bucket: its first child shows the paint, which the finishes restore.
        const json kids = object.value("children", json::array());
        const json* renderer = kids.empty() ? nullptr : componentOf(kids[0], "MeshRenderer");
        if (!renderer || !(*renderer)["fields"].contains("material"))
          bad(at, name + "'s first child has no material to paint with");
        const std::string paint = (*renderer)["fields"]["material"].get<std::string>();
        materials.push_back(paint);
        swatchOf(contentDir, paint, at, entry);
      }
    } else {
      // With materials alone there is no template to give a price, so all entries share the
      // catalogue's.
      const std::string material = textOf(e, "material", at);
      entry.name = material;
      entry.label = textOf(e, "label", at);
      if (!c.contains("price") || !c["price"].is_number_integer()) bad(here, "needs its \"price\"");
      entry.price = "$" + std::to_string(c["price"].get<int>());
      materials.push_back(material);
      swatchOf(contentDir, material, at, entry);
    }
    // This matters for materials: a template listed twice already fails above, since its one
    // prefabNumber cannot match two places.
    for (const Entry& other : cat.entries)
      if (other.name == entry.name) bad(at, "a second entry named " + entry.name);
    cat.entries.push_back(entry);
  }
  // This assigns and does not append, so a later catalogue that names the same field replaces the
  // array.
  if (!templatesField.empty()) references[templatesField] = templates;
  if (!materialsField.empty()) references[materialsField] = materials;
  return cat;
}

json entryObject(const Catalogue& cat, size_t i) {
  const Entry& e = cat.entries[i];
  const std::string panel = "Canvas/Catalogues/" + cat.name;
  json children = json::array();
  // The name starts at 16 in a bare row, at 60 after a swatch (8 + 40 and a gap of 12) and at 64
  // after a picture (4 + 52 and a gap of 8).
  double textLeft = 16;
  if (!e.swatchColour.is_null()) {
    children.push_back({{"name", "Swatch"},
                        {"components",
                         {layout({0, 0.5}, {0, 0.5}, {0, 0.5}, {8, 0}, {40, 40}),
                          image(e.swatchColour, e.swatchSprite, false)}}});
    textLeft = 60;
  }
  if (!e.picture.empty()) {
    // Nearly the row's height: a model reads at that size where a swatch needs less.
    children.push_back({{"name", "Picture"},
                        {"components",
                         {layout({0, 0.5}, {0, 0.5}, {0, 0.5}, {4, 0}, {kRowHeight - 4, kRowHeight - 4}),
                          image(kWhite, e.picture, false)}}});
    textLeft = kRowHeight + 8;
  }
  // The name ends 90 short of the row's right edge. The price is 76 wide and ends 12 short, so it
  // begins 88 from that edge and the two do not meet.
  children.push_back({{"name", "Name"},
                      {"components",
                       {layout({0, 0}, {1, 1}, {0, 0.5}, {textLeft, 0}, {-textLeft - 90, 0}),
                        text(e.label, 22, "MiddleLeft", kWhite)}}});
  children.push_back({{"name", "Price"},
                      {"components",
                       {layout({1, 0}, {1, 1}, {1, 0.5}, {-12, 0}, {76, 0}), text(e.price, 22, "MiddleRight", kGold, true)}}});
  // Choosing closes the panel, so the crosshair shows where the new object goes.
  json onClick = {"Controllers " + cat.call + " " + std::to_string(i), "\"" + panel + "\" GameObject.SetActive false"};
  // Rows hang from the top of the list, each 62 below the last, which leaves 6 between them.
  return {{"name", e.name},
          {"components",
           {layout({0, 1}, {1, 1}, {0.5, 1}, {0, -kRowStep * static_cast<double>(i)}, {0, kRowHeight}),
            image(kRowColour, "row"), button(onClick)}},
          {"children", children}};
}

// `index` must be the catalogue's place among the tabs: the light lies outside the panel, 12 to
// its left and 50 lower per index, to land on the tab that tabsObject puts there.
json panelObject(const Catalogue& cat, size_t index) {
  const std::string path = "Canvas/Catalogues/" + cat.name;
  json entries = json::array();
  for (size_t i = 0; i < cat.entries.size(); ++i) entries.push_back(entryObject(cat, i));
  const double listHeight = kPanelHeight - kHeader - kPad;
  // The last row has no gap after it. Six rows take 6 * 62 - 6 = 366 of the 384 available, giving
  // a panel 64 + 366 + 12 = 442 high; seven take 428, so the list scrolls.
  const double rowsHeight = kRowStep * static_cast<double>(cat.entries.size()) - (kRowStep - kRowHeight);
  const bool scrolls = rowsHeight > listHeight;
  // A short catalogue gets a short panel; a long one the most the screen has room for.
  const double height = scrolls ? kPanelHeight : kHeader + rowsHeight + kPad;
  json children = json::array();
  children.push_back({{"name", "Title"},
                      {"components",
                       {layout({0, 1}, {0, 1}, {0, 1}, {20, -12}, {220, 44}), text(cat.tab, 28, "MiddleLeft", kWhite, true)}}});
  // `x` places the button's right edge from the panel's. At -12, -66 and -120 the 48 wide buttons
  // stand 6 apart.
  auto small = [&](const char* name, double x, const std::string& glyph, json onClick) {
    children.push_back({{"name", name},
                        {"components", {layout({1, 1}, {1, 1}, {1, 1}, {x, -12}, {48, 44}), image(kTabColour), button(onClick)}},
                        {"children", {label(glyph, 24)}}});
  };
  // Three rows, 186. The cast matters, as to_string on a double would write "186.000000" into the
  // command.
  const std::string step = std::to_string(static_cast<int>(kRowStep * 3));
  if (scrolls) {
    small("Up", -120, "\u25B2", json::array({"\"" + path + "/Entries\" ScrollView.ScrollBy -" + step}));
    small("Down", -66, "\u25BC", json::array({"\"" + path + "/Entries\" ScrollView.ScrollBy " + step}));
  }
  small("Close", -12, "\u2715", json::array({"\"" + path + "\" GameObject.SetActive false"}));
  // Shown with the panel: a light over the tab that opened it.
  children.push_back({{"name", "Tab Light"},
                      {"components",
                       {layout({0, 1}, {0, 1}, {1, 1}, {-(kPanelX - 24 - kTabWidth), -kTabStep * static_cast<double>(index)},
                               {kTabWidth, kTabHeight}),
                        image(kLight, "round_button", false)}}});
  // Written out because layout() has no offsets: the list keeps 12 from the sides and bottom and
  // 64 from the top, whatever height the panel got.
  json list = {{"name", "Entries"},
               {"components",
                {{{"class", "RectLayout"},
                  {"fields",
                   {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"offsetMin", {kPad, kPad}}, {"offsetMax", {-kPad, -kHeader}}}}},
                 {{"class", "ScrollView"}, {"fields", {{"wheelStep", kRowStep}}}}}},
               {"children", entries}};
  children.push_back(list);
  // Panels start hidden; a tab's click activates its own.
  return {{"name", cat.name},
          {"active", false},
          {"components", {layout({0, 1}, {0, 1}, {0, 1}, {kPanelX, -kTop}, {kPanelWidth, height}), image(kPanelColour, "panel")}},
          {"children", children}};
}

json tabsObject(const std::vector<Catalogue>& cats) {
  json tabs = json::array();
  for (size_t i = 0; i < cats.size(); ++i) {
    // One panel open at a time: the others close first.
    json onClick = json::array();
    for (const Catalogue& other : cats)
      if (&other != &cats[i]) onClick.push_back("\"Canvas/Catalogues/" + other.name + "\" GameObject.SetActive false");
    onClick.push_back("\"Canvas/Catalogues/" + cats[i].name + "\" GameObject.SetActive true");
    tabs.push_back({{"name", cats[i].name},
                    {"components",
                     {layout({0, 1}, {1, 1}, {0.5, 1}, {0, -kTabStep * static_cast<double>(i)}, {0, kTabHeight}),
                      image(kTabColour), button(onClick)}},
                    {"children", {label(cats[i].tab, 22)}}});
  }
  return {{"name", "Tabs"},
          {"components", {layout({0, 1}, {0, 1}, {0, 1}, {24, -kTop}, {kTabWidth, kTabStep * static_cast<double>(cats.size())})}},
          {"children", tabs}};
}

// Searches depth first and replaces only the first placeholder, whole, so other fields on it are
// lost. It must lie below the top level: HouseBuilder::build swaps each top-level entry with a
// "generate" for the house before this runs.
bool replaceIn(json& objects, const json& replacement) {
  if (!objects.is_array()) return false;
  for (json& o : objects) {
    if (!o.is_object()) continue;
    if (o.value("generate", "") == "catalogues") {
      // Assigning in place moves no other element, so the `references` that build() takes from
      // inside `objects` stays valid.
      o = replacement;
      return true;
    }
    if (o.contains("children") && replaceIn(o["children"], replacement)) return true;
  }
  return false;
}

}  // namespace

std::string pictureSprite(const std::string& templateName) { return "CataloguePictures/" + templateName; }

std::vector<std::string> picturedTemplates(const json& catalogues) {
  std::vector<std::string> names;
  if (!catalogues.is_array()) return names;
  for (const json& c : catalogues) {
    // The same showsPictures test decides in readCatalogue whether an entry gets a picture, so the
    // two agree on which templates need one. Repeats across catalogues are kept.
    if (!showsPictures(c) || !c.contains("entries") || !c["entries"].is_array()) continue;
    for (const json& e : c["entries"])
      if (e.is_object() && e.contains("template") && e["template"].is_string())
        names.push_back(e["template"].get<std::string>());
  }
  return names;
}

// All catalogues are read before anything is built, because each tab must name all the other
// panels to close them. `objects` changes only in the last step, but `references` may already hold
// the arrays of earlier catalogues when a later one throws.
void expandCatalogues(json& objects, const json& catalogues, const std::filesystem::path& contentDir, json& references) {
  if (!catalogues.is_array() || catalogues.empty()) bad("plan", "\"catalogues\" must be a list of catalogues");
  std::vector<Catalogue> cats;
  for (size_t i = 0; i < catalogues.size(); ++i) {
    cats.push_back(readCatalogue(catalogues[i], i, contentDir, references));
    // The bound leaves out the catalogue just added, which would otherwise match itself.
    for (size_t j = 0; j + 1 < cats.size(); ++j)
      if (cats[j].name == cats.back().name) bad("catalogues[" + std::to_string(i) + "]", "a second catalogue named " + cats[j].name);
  }
  json children = json::array({tabsObject(cats)});
  for (size_t i = 0; i < cats.size(); ++i) children.push_back(panelObject(cats[i], i));
  // The whole screen, but no picture of its own: the world stays clickable around the panels.
  json root = {{"name", "Catalogues"}, {"components", {stretch()}}, {"children", children}};
  if (!replaceIn(objects, root)) bad("base", "has no {\"generate\": \"catalogues\"} entry to put the catalogues in");
}

}  // namespace renovo::housegen
