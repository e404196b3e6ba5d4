/*
 * Reads, writes and blends node properties through one four-float value, so that callers need no
 * code per property. readTrack turns layout JSON into a TweenTrack; when the tween starts,
 * readProperty supplies the base value and resolveTrack makes absolute end points from it. For
 * each frame, ease shapes the progress, lerpValue blends the end points and writeProperty stores
 * the result. Components a property does not use are filled with zero.
 */
#include "engine/ui/tween_track.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/scene/layout.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas_group.h"

namespace engine::ui {

// The name tables are searched linearly by readTrack. A new entry also needs its name in the
// matching failure text there.
const std::initializer_list<std::pair<std::string_view, Ease>> kEaseNames = {
    {"linear", Ease::linear}, {"inOutQuad", Ease::inOutQuad}};

const std::initializer_list<std::pair<std::string_view, TweenProperty>> kPropertyNames = {
    {"move", TweenProperty::position}, {"localMove", TweenProperty::localPosition},
    {"scale", TweenProperty::scale},   {"rotation", TweenProperty::rotation},
    {"color", TweenProperty::color},   {"alpha", TweenProperty::alpha}};

// The two halves of inOutQuad meet at 0.5: t = 0.25 gives 2 * 0.0625 = 0.125, and t = 0.75 gives 1
// - 2 * 0.0625 = 0.875.
float ease(Ease kind, float t) {
  t = std::clamp(t, 0.f, 1.f);
  switch (kind) {
    case Ease::linear:
      return t;
    case Ease::inOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
  }
  return t;
}

TweenValue vec2Value(Vec2 v) { return {v.x, v.y, 0, 0}; }
TweenValue colorValue(Color c) { return {c.r, c.g, c.b, c.a}; }

TweenValue readProperty(const Node& node, TweenProperty property) {
  switch (property) {
    case TweenProperty::position:
      return vec2Value(node.worldPosition());
    case TweenProperty::localPosition:
      return vec2Value(node.rect().position);
    case TweenProperty::scale:
      return vec2Value(node.rect().scale);
    case TweenProperty::rotation:
      return {node.rect().rotation, 0, 0, 0};
    case TweenProperty::color:
      return colorValue(node.color);
    // writeProperty has to pick the same target, group or colour, or a tween would start from one
    // alpha and change the other.
    case TweenProperty::alpha:
      if (auto* group = node.getComponent<CanvasGroup>()) return {group->alpha, 0, 0, 0};
      return {node.color.a, 0, 0, 0};
  }
  return {};
}

void writeProperty(Node& node, TweenProperty property, const TweenValue& v) {
  switch (property) {
    case TweenProperty::position:
      node.setWorldPosition({v[0], v[1]});
      break;
    case TweenProperty::localPosition:
      node.rect().position = {v[0], v[1]};
      break;
    case TweenProperty::scale:
      node.rect().scale = {v[0], v[1]};
      break;
    case TweenProperty::rotation:
      node.rect().rotation = v[0];
      break;
    case TweenProperty::color:
      node.color = {v[0], v[1], v[2], v[3]};
      break;
    case TweenProperty::alpha:
      if (auto* group = node.getComponent<CanvasGroup>())
        group->alpha = v[0];
      else
        node.color.a = v[0];
      break;
  }
}

// Does not clamp t; the range comes from ease, which returns values in 0..1.
TweenValue lerpValue(const TweenValue& a, const TweenValue& b, float t) {
  TweenValue out;
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = a[i] + (b[i] - a[i]) * t;
  return out;
}

// A missing start becomes a zero offset in a relative track and the base itself in an absolute
// one, so both begin at the base. With base 30, a relative end of 90 and no start, the result is
// 30 to 120. With base 3, a start offset of 0.5 and an end offset of 0, it is 3.5 to 3.
std::pair<TweenValue, TweenValue> resolveTrack(const TweenTrack& track, const TweenValue& base) {
  TweenValue from = track.from.value_or(track.relative ? TweenValue{} : base);
  TweenValue to = track.to;
  if (track.relative) {
    for (std::size_t i = 0; i < from.size(); ++i) {
      from[i] += base[i];
      to[i] += base[i];
    }
  }
  return {from, to};
}

namespace {

// The shape expected in the JSON depends on the property, so the caller must have settled the
// property first. The reads after a failed check rely on fail not returning.
TweenValue readValue(const nlohmann::json& j, TweenProperty property, const ComponentEntry& where,
                     std::string_view key) {
  switch (property) {
    case TweenProperty::position:
    case TweenProperty::localPosition:
    case TweenProperty::scale:
      if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
        where.fail(std::string(key) + " must be [x, y]");
      return {j[0].get<float>(), j[1].get<float>(), 0, 0};
    case TweenProperty::rotation:
    case TweenProperty::alpha:
      if (!j.is_number()) where.fail(std::string(key) + " must be a number");
      return {j.get<float>(), 0, 0, 0};
    case TweenProperty::color:
      return colorValue(readColor(j, where));
  }
  return {};
}

}  // namespace

TweenTrack readTrack(const nlohmann::json& j, const ComponentEntry& where) {
  TweenTrack track;
  auto name = [&](const char* key) -> std::string {
    auto it = j.find(key);
    if (it == j.end()) return {};
    if (!it->is_string()) where.fail(std::string(key) + " must be a text");
    return it->get<std::string>();
  };
  // A missing property gives an empty name, which matches no table entry and fails below; a
  // missing ease keeps the default.
  std::string property = name("property");
  bool known = false;
  for (auto& [n, p] : kPropertyNames)
    if (n == property) track.property = p, known = true;
  if (!known)
    where.fail("tween property must be one of move, localMove, scale, rotation, color, alpha");
  if (std::string e = name("ease"); !e.empty()) {
    bool found = false;
    for (auto& [n, k] : kEaseNames)
      if (n == e) track.ease = k, found = true;
    if (!found) where.fail("ease must be \"linear\" or \"inOutQuad\"");
  }
  if (auto it = j.find("relative"); it != j.end()) {
    if (!it->is_boolean()) where.fail("relative must be true or false");
    track.relative = it->get<bool>();
  }
  auto to = j.find("to");
  auto by = j.find("by");
  if ((to == j.end()) == (by == j.end()))
    where.fail("a tween needs exactly one of \"to\" and \"by\"");
  // "by" makes the whole track relative, even against "relative": false, so "from" becomes an
  // offset as well. For a rotation at 20, "from": 5 with "by": 10 runs from 25 to 30.
  if (by != j.end()) {
    track.relative = true;
    track.to = readValue(*by, track.property, where, "by");
  } else {
    track.to = readValue(*to, track.property, where, "to");
  }
  if (auto it = j.find("from"); it != j.end())
    track.from = readValue(*it, track.property, where, "from");
  // Checked last, because "by" may have set relative above.
  if (track.relative && track.property == TweenProperty::color)
    where.fail("a colour tween cannot be relative");
  return track;
}

}  // namespace engine::ui
