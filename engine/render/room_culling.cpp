#include "engine/render/room_culling.hpp"

#include <algorithm>
#include <array>

namespace renovo::engine {

namespace {

constexpr float kTouch = RoomCulling::kTouch;

bool overlap(const Bounds& a, const Bounds& b) {
  const Vec3 amin = a.min(), amax = a.max(), bmin = b.min(), bmax = b.max();
  for (int i = 0; i < 3; ++i)
    if (!(amin[i] < bmax[i] - kTouch && bmin[i] < amax[i] - kTouch)) return false;
  return true;
}

bool inside(const Bounds& box, const Bounds& room) {
  const Vec3 bmin = box.min(), bmax = box.max(), rmin = room.min(), rmax = room.max();
  for (int i = 0; i < 3; ++i)
    if (bmin[i] < rmin[i] - kTouch || bmax[i] > rmax[i] + kTouch) return false;
  return true;
}

// Whether the rooms' boxes together cover the box: it is cut around each room in turn,
// and slivers thinner than a touch count as covered.
bool covered(const Bounds& box, const std::vector<const Bounds*>& rooms) {
  std::vector<std::pair<Vec3, Vec3>> pieces{{box.min(), box.max()}}, next;
  for (const Bounds* room : rooms) {
    const Vec3 rmin = room->min(), rmax = room->max();
    next.clear();
    for (auto [lo, hi] : pieces) {
      bool apart = false;
      for (int i = 0; i < 3; ++i) apart = apart || !(lo[i] < rmax[i] - kTouch && rmin[i] < hi[i] - kTouch);
      if (apart) {
        next.push_back({lo, hi});
        continue;
      }
      // The slabs of the piece outside the room, one axis after another.
      for (int i = 0; i < 3; ++i) {
        if (lo[i] < rmin[i] - kTouch) {
          Vec3 h = hi;
          h[i] = rmin[i];
          next.push_back({lo, h});
          lo[i] = rmin[i];
        }
        if (hi[i] > rmax[i] + kTouch) {
          Vec3 l = lo;
          l[i] = rmax[i];
          next.push_back({l, hi});
          hi[i] = rmax[i];
        }
      }
    }
    pieces.swap(next);
    if (pieces.empty()) return true;
  }
  return false;
}

float volume(const Bounds& b) { return b.extents.x * b.extents.y * b.extents.z; }

// A pixel or two at any usual window size: an opening's edge never loses a sliver of what
// shows through it.
constexpr float kMargin = 0.01f;

}  // namespace

void RoomCulling::setLayout(RoomLayout layout) {
  layout_ = std::move(layout);
  const std::size_t n = layout_.rooms.size();
  inner_.assign(n, {});
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = 0; b < n; ++b)
      if (a != b && volume(layout_.rooms[b].box) < volume(layout_.rooms[a].box) &&
          inside(layout_.rooms[b].box, layout_.rooms[a].box))
        inner_[a].push_back(b);
  reach_.assign(n, {});
}

bool RoomCulling::owns(std::size_t room, const Bounds& box) const {
  if (!overlap(box, layout_.rooms[room].box)) return false;
  if (inner_[room].empty()) return true;
  for (std::size_t i : inner_[room])
    if (inside(box, layout_.rooms[i].box)) return false;
  // Across a wall between two rooms inside this one: still not this one's.
  std::vector<const Bounds*> holders;
  for (std::size_t i : inner_[room])
    if (overlap(box, layout_.rooms[i].box)) holders.push_back(&layout_.rooms[i].box);
  return holders.size() < 2 || !covered(box, holders);
}

bool RoomCulling::onScreen(const Mat4& m, const Bounds& box, Rect& out) const {
  // The corners ahead of the near plane, and where the box's edges cross it: the part of
  // the box in front of the eye projects inside their outline.
  const Vec3 lo = box.min(), hi = box.max();
  std::array<Vec4, 8> c;
  for (int i = 0; i < 8; ++i)
    c[i] = m * Vec4((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z, 1);
  auto ahead = [](const Vec4& p) { return p.z + p.w; };  // >= 0 in front of the near plane
  bool any = false;
  auto add = [&](const Vec4& p) {
    const float w = std::max(p.w, 1e-6f);
    const float x = p.x / w, y = p.y / w;
    if (!any) out = {x, y, x, y, true};
    out.x0 = std::min(out.x0, x), out.y0 = std::min(out.y0, y);
    out.x1 = std::max(out.x1, x), out.y1 = std::max(out.y1, y);
    any = true;
  };
  for (const Vec4& p : c)
    if (ahead(p) >= 0) add(p);
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1) {
      if (i & bit) continue;  // each edge once, from its lower corner
      const Vec4 &p = c[i], &q = c[i | bit];
      const float dp = ahead(p), dq = ahead(q);
      if ((dp < 0) != (dq < 0)) add(p + (q - p) * (dp / (dp - dq)));
    }
  if (!any) return false;
  out.x0 -= kMargin, out.y0 -= kMargin, out.x1 += kMargin, out.y1 += kMargin;
  return true;
}

int RoomCulling::sideOf(const Bounds& room, const Bounds& hole, int axis) {
  const float plane = hole.center[axis];
  if (room.max()[axis] <= plane + hole.extents[axis] + kTouch) return -1;
  if (room.min()[axis] >= plane - hole.extents[axis] - kTouch) return 1;
  return 0;
}

bool RoomCulling::facesInto(const RoomLayout::Opening& o, std::size_t into, const Vec3& eye) const {
  // A line of sight crosses the wall once: from beyond the hole on the far room's own side
  // of it, nothing in that room shows through it.
  const Vec3& e = o.box.extents;
  const int axis = e.x <= e.y && e.x <= e.z ? 0 : (e.y <= e.z ? 1 : 2);
  const std::size_t from = static_cast<std::size_t>(into == static_cast<std::size_t>(o.from) ? o.to : o.from);
  int side = sideOf(layout_.rooms[into].box, o.box, axis);
  // A room around the others (the garden) lies on the side away from the one it opens from.
  if (side == 0) side = -sideOf(layout_.rooms[from].box, o.box, axis);
  if (side == 0) return true;
  return (eye[axis] - o.box.center[axis]) * static_cast<float>(side) <= e[axis] + kTouch;
}

bool RoomCulling::look(const Mat4& viewProjection, const Vec3& eye, float eyeReach) {
  const std::size_t n = layout_.rooms.size();
  reach_.assign(n, {});
  stack_.clear();
  const Bounds eyeBox{eye, Vec3(std::max(eyeReach, 0.0f))};
  for (std::size_t r = 0; r < n; ++r)
    if (owns(r, eyeBox)) {
      reach_[r] = {-1, -1, 1, 1, true};
      stack_.push_back(r);
    }
  if (stack_.empty()) return false;
  // A room is walked again only when the part of the screen it shows in grows, which
  // happens a bounded number of times; the cap is for layouts no house has.
  std::size_t budget = 64 * (n + layout_.openings.size());
  while (!stack_.empty() && budget-- > 0) {
    const std::size_t r = stack_.back();
    stack_.pop_back();
    const Rect view = reach_[r];
    for (const RoomLayout::Opening& o : layout_.openings) {
      if (o.from != static_cast<int>(r) && o.to != static_cast<int>(r)) continue;
      const auto other = static_cast<std::size_t>(o.from == static_cast<int>(r) ? o.to : o.from);
      if (other >= n || !facesInto(o, other, eye)) continue;
      Rect s;
      if (!onScreen(viewProjection, o.box, s)) continue;
      s = {std::max(s.x0, view.x0), std::max(s.y0, view.y0), std::min(s.x1, view.x1), std::min(s.y1, view.y1), true};
      if (s.x0 > s.x1 || s.y0 > s.y1) continue;
      Rect& known = reach_[other];
      if (known.seen && s.x0 >= known.x0 && s.y0 >= known.y0 && s.x1 <= known.x1 && s.y1 <= known.y1) continue;
      // What is walked from there is the whole part it shows in, so no corner is missed.
      if (known.seen) {
        known = {std::min(s.x0, known.x0), std::min(s.y0, known.y0), std::max(s.x1, known.x1),
                 std::max(s.y1, known.y1), true};
      } else {
        known = s;
      }
      stack_.push_back(other);
    }
  }
  return true;
}

bool RoomCulling::mayShow(const Bounds& box) const {
  bool inSome = false;
  for (std::size_t r = 0; r < layout_.rooms.size(); ++r) {
    if (!owns(r, box)) continue;
    if (reach_[r].seen) return true;
    inSome = true;
  }
  return !inSome;
}

}  // namespace renovo::engine
