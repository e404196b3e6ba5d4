/*
 * Turns layout JSON into node trees. build takes a layout's parsed JSON, from the cache or from
 * the folder, and buildNode walks it recursively: it makes a plain node or expands a prefab,
 * applies the node fields, creates components through the factories in the App's
 * ComponentRegistry, then builds the children. Bad data ends in a LayoutError, and the half-built
 * tree is freed as the exception unwinds. Component types must be registered before a layout that
 * uses them is built.
 */
#include "engine/scene/layout.h"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/text.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

constexpr int kMaxDepth = 64;  // prefabs that place themselves would never end

Vec2 readVec2(const nlohmann::json& j, const ComponentEntry& where, std::string_view field) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    where.fail(std::string(field) + " must be [x, y]");
  return {j[0].get<float>(), j[1].get<float>()};
}

}  // namespace

void ComponentEntry::fail(std::string_view message) const {
  throw LayoutError(file + ": node \"" + nodePath + "\": " + std::string(message));
}

Color readColor(const nlohmann::json& j, const ComponentEntry& where) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    if (!s.empty() && s[0] == '#') s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8) where.fail("colour must be \"#RRGGBB\" or \"#RRGGBBAA\"");
    // The '#' may be left out. "FF8000" gives 15*16+15 = 255, 8*16+0 = 128 and 0; six digits fill
    // three channels, so alpha keeps its 255.
    int ch[4] = {255, 255, 255, 255};
    for (std::size_t i = 0; i < s.size() / 2; ++i) {
      int hi = engine::text::hexDigit(s[2 * i]), lo = engine::text::hexDigit(s[2 * i + 1]);
      if (hi < 0 || lo < 0) where.fail("colour has a character that is not hexadecimal");
      ch[i] = hi * 16 + lo;
    }
    return Color::rgb(ch[0], ch[1], ch[2], ch[3]);
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    int ch[4] = {255, 255, 255, 255};
    for (std::size_t i = 0; i < j.size(); ++i) {
      // Checked as a number first: a channel far outside 0..255 would not fit an int.
      if (!j[i].is_number() || !(j[i].get<double>() >= 0 && j[i].get<double>() <= 255))
        where.fail("colour channels must be numbers 0..255");
      // The conversion drops the fraction: 127.9 becomes 127.
      ch[i] = j[i].get<int>();
    }
    return Color::rgb(ch[0], ch[1], ch[2], ch[3]);
  }
  where.fail("colour must be [r, g, b(, a)] with 0..255 channels or \"#RRGGBB(AA)\"");
}

// Fields the JSON leaves out keep the node's present value, which is what makes prefab overrides
// partial: a rect holding just "position" keeps the prefab's size, pivot and scale.
void applyNodeFields(Node& node, const nlohmann::json& j, const ComponentEntry& where) {
  if (auto it = j.find("active"); it != j.end()) {
    if (!it->is_boolean()) where.fail("active must be true or false");
    node.setActive(it->get<bool>());
  }
  if (auto it = j.find("color"); it != j.end()) node.color = readColor(*it, where);
  if (auto it = j.find("rect"); it != j.end()) {
    if (!it->is_object()) where.fail("rect must be an object");
    RectTransform& r = node.rect();
    // A scalar key with a value of the wrong type also reaches the last else, so "rotation" given
    // as text fails like a misspelt key. The vector keys fail inside readVec2 instead.
    for (auto& [key, value] : it->items()) {
      if (key == "position")
        r.position = readVec2(value, where, key);
      else if (key == "size")
        r.size = readVec2(value, where, key);
      else if (key == "pivot")
        r.pivot = readVec2(value, where, key);
      else if (key == "scale")
        r.scale = readVec2(value, where, key);
      else if (key == "rotation" && value.is_number())
        r.rotation = value.get<float>();
      else if (key == "stretch" && value.is_boolean())
        r.stretch = value.get<bool>();
      else if (key == "inset" && value.is_number())
        r.stretchInset = value.get<float>();
      else
        where.fail("rect field \"" + key + "\" is unknown or of the wrong type");
    }
  }
}

void ComponentRegistry::add(std::string typeName, Factory factory) {
  // Registering a name again replaces its earlier factory.
  factories_[std::move(typeName)] = std::move(factory);
}

// The pointer aims into the map, so it stays valid while other types are added. Nullptr means the
// name is not registered.
const ComponentRegistry::Factory* ComponentRegistry::find(std::string_view typeName) const {
  auto it = factories_.find(typeName);
  return it == factories_.end() ? nullptr : &it->second;
}

LayoutLibrary::LayoutLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Tells whether a name can be looked up, not whether its content is good: a file that is not a
// JSON object passes here and fails in layout().
bool LayoutLibrary::has(std::string_view name) const {
  if (cache_.count(name)) return true;
  // The name comes from layouts (prefab names): one the file system cannot hold, such as one
  // longer than a path may be, names no layout rather than throwing.
  std::error_code error;
  return std::filesystem::exists(folder_ / (std::string(name) + ".json"), error);
}

// The reference stays valid while other layouts are cached, since std::map does not move its
// elements. buildNode depends on this: a nested prefab may load more files while the outer layout
// is still being walked.
const nlohmann::json& LayoutLibrary::layout(std::string_view name) const {
  if (auto it = cache_.find(name); it != cache_.end()) return it->second;
  auto path = folder_ / (std::string(name) + ".json");
  std::ifstream in(path);
  if (!in) throw LayoutError(path.string() + ": no such layout \"" + std::string(name) + "\"");
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off a syntax error yields a discarded value, which the next line
  // reports together with the path.
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw LayoutError(path.string() + ": not a JSON object");
  // Cached after the checks, so a failed load is tried again on the next call, while later changes
  // to a loaded file go unnoticed.
  return cache_.emplace(std::string(name), std::move(j)).first->second;
}

// Replaces a cached layout of the same name and hides a file of that name, because layout() looks
// in the cache first.
void LayoutLibrary::addLayout(std::string name, const nlohmann::json& layout) {
  cache_[std::move(name)] = layout;
}

std::unique_ptr<Node> LayoutLibrary::build(std::string_view name) const {
  const nlohmann::json& j = layout(name);
  return buildNode(j, std::string(name) + ".json", "", 0);
}

std::unique_ptr<Node> LayoutLibrary::buildNode(const nlohmann::json& j, const std::string& file,
                                               const std::string& parentPath, int depth) const {
  // Until its name is read a node can only be placed by its parent's path.
  ComponentEntry parent{j, file, parentPath};
  if (!j.is_object()) parent.fail("a node must be a JSON object");
  auto nameField = j.find("name");
  if (nameField != j.end() && !nameField->is_string()) parent.fail("a node's name must be a text");
  std::string name = nameField != j.end() ? nameField->get<std::string>() : std::string("Node");
  std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  ComponentEntry where{j, file, path};
  // The root has depth 0, and a child or a prefab expansion adds 1, so depth 64 still builds and
  // 65 fails. Without the limit a prefab that places itself would recurse until the stack ran out.
  if (depth > kMaxDepth) where.fail("layouts nest too deep (a prefab that contains itself?)");

  std::unique_ptr<Node> node;
  if (auto it = j.find("prefab"); it != j.end()) {
    if (!it->is_string()) where.fail("prefab must be a layout name");
    std::string prefab = it->get<std::string>();
    if (!has(prefab)) where.fail("missing prefab \"" + prefab + "\"");
    // The prefab starts with its own file name and an empty parent path, so errors inside it point
    // into the prefab's file, not at the place that uses it.
    node = buildNode(layout(prefab), prefab + ".json", "", depth + 1);
    if (j.contains("name")) node->setName(name);
  } else {
    node = std::make_unique<Node>(name);
  }
  // Must follow the prefab's build, so that the fields given here win over the prefab's own.
  // Components and children below are added after those the prefab brought.
  applyNodeFields(*node, j, where);

  if (auto it = j.find("components"); it != j.end()) {
    if (!it->is_array()) where.fail("components must be an array");
    auto& registry = App::current().get<ComponentRegistry>();
    for (const auto& c : *it) {
      // The entry holds references to this loop's JSON and to the local path, so a factory must
      // not keep it after returning.
      ComponentEntry entry{c, file, path};
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
        entry.fail("a component needs a \"type\"");
      std::string type = c["type"].get<std::string>();
      const auto* factory = registry.find(type);
      if (!factory) entry.fail("unknown component type \"" + type + "\"");
      std::unique_ptr<Component> component;
      try {
        component = (*factory)(entry);
      } catch (const LayoutError&) {
        // Already names file and node, so it passes unchanged; other exceptions, such as a JSON
        // type error in a factory, are given that context below.
        throw;
      } catch (const std::exception& e) {
        entry.fail("component \"" + type + "\": " + e.what());
      }
      if (auto e = c.find("enabled"); e != c.end() && e->is_boolean())
        component->setEnabled(e->get<bool>());
      node->addComponent(std::move(component));
    }
  }

  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) where.fail("children must be an array");
    // Starts with the children a prefab brought, so an added child cannot share a name with one of
    // them.
    std::set<std::string, std::less<>> names;
    for (auto& child : node->children()) names.insert(child->name());
    for (const auto& c : *it) {
      auto child = buildNode(c, file, path, depth + 1);
      // Checked after building, because a prefab placed without a "name" keeps the name of its own
      // root: two unnamed copies under one parent clash here.
      if (!names.insert(child->name()).second)
        where.fail("two children named \"" + child->name() + "\"");
      node->addChild(std::move(child));
    }
  }
  return node;
}

Node& instantiate(std::string_view prefab, Node& parent) {
  // The whole tree is built before the parent is touched, so a layout that fails leaves the parent
  // as it was.
  auto node = App::current().get<LayoutLibrary>().build(prefab);
  return parent.addChild(std::move(node));
}

}  // namespace engine
