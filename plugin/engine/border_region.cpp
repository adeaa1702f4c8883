#include "engine/border_region.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/border_settings.h"
#include "plugin/plugin_log.h"

namespace verrandor {

namespace {

float Dot(const Point2& a, const Point2& b) { return a.x * b.x + a.y * b.y; }
float Length(const Point2& a) { return std::sqrt(Dot(a, a)); }
// The unit vector; a zero vector stays zero, so a point on an edge's end gives no direction.
Point2 Unit(const Point2& a) {
  const float length = Length(a);
  return length > 0.0f ? a * (1.0f / length) : Point2();
}

BorderEdge2D MakeEdge(const Point2& previous, const Point2& current) {
  BorderEdge2D edge;
  edge.current = current;
  edge.previous = previous;
  edge.length = Length(current - previous);
  edge.direction = (current - previous) * (1.0f / edge.length);
  edge.leftNormal = Point2(-edge.direction.y, edge.direction.x);
  return edge;
}

// Distance from c to the nearest point of the edge.
float DistanceToEdge(const Point2& c, const BorderEdge2D& edge) {
  const float t = std::clamp(Dot(c - edge.previous, edge.direction), 0.0f, edge.length);
  return Length(c - (edge.previous + edge.direction * t));
}

// Splits a cell while it holds more edges than its depth. A cell also stays a leaf once its
// quadrants can no longer be told apart in float: past that point splitting would only copy
// the same cell four times over.
void BuildBorderRegionNode(BorderRegionNode& node, const Point2& centre, float half,
                           std::vector<const BorderEdge2D*> edges, int depth) {
  node.centre = centre;
  const float quarter = half * 0.5f;
  const bool resolvable = centre.x - quarter != centre.x && centre.x + quarter != centre.x &&
                          centre.y - quarter != centre.y && centre.y + quarter != centre.y;
  if (static_cast<size_t>(depth) >= edges.size() || !resolvable) {
    node.edges = std::move(edges);
    return;
  }
  for (int k = 0; k < 4; ++k) {
    const Point2 childCentre(centre.x + (k & 1 ? quarter : -quarter), centre.y + (k & 2 ? quarter : -quarter));
    std::vector<const BorderEdge2D*> childEdges;
    for (const BorderEdge2D* edge : edges)
      if (DistanceToEdge(childCentre, *edge) < half) childEdges.push_back(edge);
    auto child = std::make_unique<BorderRegionNode>();
    if (childEdges.empty()) {
      child->centre = childCentre;
      child->value = SideOfFirstCrossedEdge(childCentre, edges);
    } else {
      BuildBorderRegionNode(*child, childCentre, quarter, std::move(childEdges), depth + 1);
    }
    node.children[static_cast<size_t>(k)] = std::move(child);
  }
}

const BorderRegionNode& LookupBorderRegionNode(const BorderRegionNode& root, const Point2& q) {
  const BorderRegionNode* node = &root;
  while (!node->IsLeaf()) {
    // A point on a centre line goes to the lower or left child.
    const int k = (q.y > node->centre.y ? 2 : 0) + (q.x > node->centre.x ? 1 : 0);
    node = node->children[static_cast<size_t>(k)].get();
  }
  return *node;
}

}  // namespace

Point2 ProjectYZ(const Point3& p) { return {p.y, p.z}; }
Point2 ProjectZX(const Point3& p) { return {p.z, p.x}; }
Point2 ProjectXY(const Point3& p) { return {p.x, p.y}; }

int SideOfFirstCrossedEdge(const Point2& q, std::span<const BorderEdge2D* const> edges) {
  if (edges.empty()) return 0;

  // Aim at the middle of the edge that spans the widest angle seen from q.
  float widest = -1.0f;
  Point2 ray;
  for (const BorderEdge2D* edge : edges) {
    const Point2 u1 = Unit(edge->previous - q), u0 = Unit(edge->current - q);
    const float width = Length(u1 - u0);
    if (width > widest) {
      widest = width;
      ray = Unit(u1 + u0);
    }
  }

  // The nearest edge whose ends lie on different sides of the ray's line, ahead of q.
  const Point2 across(-ray.y, ray.x);
  const BorderEdge2D* first = edges.front();
  float nearest = 1e30f;
  for (const BorderEdge2D* edge : edges) {
    const bool previousLeft = Dot(edge->previous - q, across) > 0.0f;
    const bool currentLeft = Dot(edge->current - q, across) > 0.0f;
    if (previousLeft == currentLeft) continue;
    const float distance = Dot(edge->previous - q, edge->leftNormal) / Dot(ray, edge->leftNormal);
    if (distance > 0.0f && distance < nearest) {
      nearest = distance;
      first = edge;
    }
  }
  return Dot(q - first->previous, first->leftNormal) > 0.0f ? 1 : 0;
}

int BuildBorderRegion(BorderRegion& region, std::span<const BorderLine> lines, int axis) {
  FreeBorderRegion(region);
  region.projector = axis == 0 ? ProjectYZ : axis == 1 ? ProjectZX : ProjectXY;
  try {
    // One edge per point of each closed line, from the point before it (the last point for the
    // first). Repeated points would give edges without a direction: they are left out.
    for (const BorderLine& line : lines) {
      if (!line.closed || line.points.empty()) continue;
      Point2 previous = region.projector(line.points.back());
      for (const Point3& point : line.points) {
        const Point2 current = region.projector(point);
        if (Length(current - previous) > 0.0f) region.edges.push_back(MakeEdge(previous, current));
        previous = current;
      }
    }
    if (region.edges.empty()) return 0;

    Point2 low(1e30f, 1e30f), high(-1e30f, -1e30f);
    std::vector<const BorderEdge2D*> all;
    all.reserve(region.edges.size());
    for (const BorderEdge2D& edge : region.edges) {
      all.push_back(&edge);
      for (const Point2& p : {edge.previous, edge.current}) {
        low = Point2(std::min(low.x, p.x), std::min(low.y, p.y));
        high = Point2(std::max(high.x, p.x), std::max(high.y, p.y));
      }
    }

    // Square bounds around the centre of the edge points.
    const float half = 0.5f * std::max(high.x - low.x, high.y - low.y);
    const Point2 centre = (low + high) * 0.5f;
    region.boundsMin = Point2(centre.x - half, centre.y - half);
    region.boundsMax = Point2(centre.x + half, centre.y + half);
    region.outsideValue = SideOfFirstCrossedEdge(Point2(centre.x + 2 * half, centre.y + 2 * half), all);

    region.root = std::make_unique<BorderRegionNode>();
    BuildBorderRegionNode(*region.root, centre, half, std::move(all), 0);
    return 1;
  } catch (const std::bad_alloc&) {
    FreeBorderRegion(region);
    LogError(kErrorOutOfMemory);
    return 0;
  }
}

void FreeBorderRegion(BorderRegion& region) {
  region.root.reset();
  region.edges.clear();
  region.edges.shrink_to_fit();
}

int BorderRegionSide(const BorderRegion& region, const Point3& p) {
  const Point2 q = region.projector(p);
  if (!region.root || q.x < region.boundsMin.x || q.y < region.boundsMin.y || q.x > region.boundsMax.x ||
      q.y > region.boundsMax.y)
    return region.outsideValue;
  const BorderRegionNode& leaf = LookupBorderRegionNode(*region.root, q);
  if (leaf.edges.empty()) return leaf.value;
  return SideOfFirstCrossedEdge(q, leaf.edges);
}

int PassesBorderRegion(const BorderSettings& settings, const Point3& p) {
  if (!settings.borderRegionOn) return 1;
  return BorderRegionSide(settings.borderRegion, p) ^ (settings.borderInverse ? 1 : 0);
}

}  // namespace verrandor
