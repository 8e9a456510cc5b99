#pragma once
// Containment tree of closed rings: which ring lies directly inside which. Node 0 is the root; its children
// are the outermost rings, every ring's children the rings directly inside it. Rings are numbered 1..count.
#include <memory>
#include <vector>

#include "util/Geometry.h"

struct NestRing {
  std::vector<FPOINT> points;  // closed
  double xmin = 0.0;
  double ymin = 0.0;
  double xmax = 0.0;
  double ymax = 0.0;
};

class RingNesting {
 public:
  // A child list: the caller's own number for the ring and the rings directly inside it.
  struct Node {
    int tag = 0;
    std::vector<int> children;
  };

  RingNesting();
  ~RingNesting();

  // Makes room for rings 1..count (all empty) and nodes 0..count; the caller fills them before Build and
  // leaves them as they are until the next Resize or Clear.
  void Resize(int count);
  int Count() const { return m_count; }
  NestRing& Ring(int i) { return m_rings[i]; }
  const NestRing& Ring(int i) const { return m_rings[i]; }
  Node& GetNode(int i) { return m_nodes[i]; }
  const Node& GetNode(int i) const { return m_nodes[i]; }

  // Inserts rings 1..count in order under the root, so that every node lists exactly the rings directly
  // inside it.
  void Build();
  void Clear();

  // Whether ring a lies inside ring b: a's box within b's (bounds included), and the first vertex of a that
  // is not exactly a vertex of b inside b. False when a has no points or shares all its vertices with b.
  // A large ring asked about more than once gets an index (its vertices sorted, its edges by height band),
  // so that a ring of a million vertices holding thousands of others is not walked whole for each of them.
  bool Contains(int a, int b) const;

 private:
  struct Index;
  void Insert(int r);
  // The index of ring b, made on its second use; null for small rings and before that.
  const Index* IndexOf(int b) const;

  int m_count = 0;
  std::vector<NestRing> m_rings;  // index 0 unused
  std::vector<Node> m_nodes;      // index 0 the root
  std::vector<int> m_work;
  mutable std::vector<std::unique_ptr<Index>> m_index;  // per ring, made on demand
  mutable std::vector<unsigned char> m_uses;            // per ring: 0 not asked, 1 asked once, 2 never indexed
};
