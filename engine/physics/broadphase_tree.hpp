#pragma once
// Bulk work on the broadphase's tree that Bullet does slowly or wrongly. Bullet inserts
// leaves one at a time, and leaves with one box (a pile of objects on one spot) line up
// into a chain, so n of them cost n * n; its own rebuild (optimizeTopDown) can read past
// an empty half when a box spans the whole set. Here new leaves wait aside and the tree
// is rebuilt in one balanced pass, n log n for any boxes. Private to engine/physics/.
#include <btBulletCollisionCommon.h>

#include <vector>

namespace renovo::engine {

// Adds `object` to `world` with its box up to date, its leaf left outside the tree for
// `rebuildTree`. Null when Bullet made no leaf for it. Nothing may move, remove or add
// another object in between but the same way.
btDbvtNode* addAside(btCollisionWorld& world, btDbvtBroadphase& broadphase, btCollisionObject& object);

// Rebuilds the broadphase's tree of moving objects (the only one in use) from its leaves
// and those waiting aside, which it then clears.
void rebuildTree(btDbvtBroadphase& broadphase, std::vector<btDbvtNode*>& aside);

}  // namespace renovo::engine
