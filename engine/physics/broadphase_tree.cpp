#include "engine/physics/broadphase_tree.hpp"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <new>
#include <utility>

namespace renovo::engine {

namespace {

using Leaves = std::vector<btDbvtNode*>::iterator;

// Internal nodes are made and freed as Bullet's own are, so that Bullet may free ours.
btDbvtNode* newNode(btDbvtNode* parent) {
  auto* n = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
  n->parent = parent;
  return n;
}

// Halves at the median along the axis on which the leaves' centres spread most, so the
// depth is log2 of the count whatever the boxes; recursion is that deep at most.
btDbvtNode* build(Leaves begin, Leaves end, btDbvtNode* parent) {
  if (end - begin == 1) {
    (*begin)->parent = parent;
    return *begin;
  }
  btVector3 lo = (*begin)->volume.Center(), hi = lo;
  for (Leaves i = begin + 1; i != end; ++i) {
    lo.setMin((*i)->volume.Center());
    hi.setMax((*i)->volume.Center());
  }
  const int axis = (hi - lo).maxAxis();
  const Leaves mid = begin + (end - begin) / 2;
  std::nth_element(begin, mid, end, [axis](const btDbvtNode* a, const btDbvtNode* b) {
    return a->volume.Center()[axis] < b->volume.Center()[axis];
  });
  btDbvtNode* node = newNode(parent);
  node->childs[0] = build(begin, mid, node);
  node->childs[1] = build(mid, end, node);
  Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
  return node;
}

}  // namespace

btDbvtNode* addAside(btCollisionWorld& world, btDbvtBroadphase& broadphase, btCollisionObject& object) {
  btDbvt& tree = broadphase.m_sets[0];
  // With no tree to walk, the new leaf becomes a root of its own, and a box update moves
  // it in place.
  btDbvtNode* root = std::exchange(tree.m_root, nullptr);
  world.addCollisionObject(&object);
  world.updateSingleAabb(&object);
  btDbvtNode* leaf = std::exchange(tree.m_root, root);
  if (leaf) leaf->parent = nullptr;
  return leaf;
}

void rebuildTree(btDbvtBroadphase& broadphase, std::vector<btDbvtNode*>& aside) {
  btDbvt& tree = broadphase.m_sets[0];
  std::vector<btDbvtNode*> leaves = std::move(aside);
  aside.clear();
  leaves.reserve(static_cast<std::size_t>(std::max(tree.m_leaves, 0)));
  std::vector<btDbvtNode*> todo;
  if (tree.m_root) todo.push_back(tree.m_root);
  while (!todo.empty()) {
    btDbvtNode* n = todo.back();
    todo.pop_back();
    if (n->isleaf()) {
      leaves.push_back(n);
      continue;
    }
    todo.push_back(n->childs[0]);
    todo.push_back(n->childs[1]);
    btAlignedFree(n);
  }
  tree.m_root = leaves.empty() ? nullptr : build(leaves.begin(), leaves.end(), nullptr);
}

}  // namespace renovo::engine
