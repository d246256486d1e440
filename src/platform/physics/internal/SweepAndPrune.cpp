#include "platform/physics/internal/SweepAndPrune.h"

#include <algorithm>

namespace {

// Below this many, walking each body's edges down the lists costs less than sorting the crowd in.
constexpr std::size_t kSortTogetherFrom = 16;

}  // namespace

SweepAndPrune::SweepAndPrune(const btVector3& worldLow, const btVector3& worldHigh, unsigned mostBodies)
    : bt32BitAxisSweep3(worldLow, worldHigh, mostBodies) {}

btBroadphaseProxy* SweepAndPrune::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                              void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                              btDispatcher* dispatcher) {
    unsigned low[3], high[3];
    quantize(low, aabbMin, 0);
    quantize(high, aabbMax, 1);
    const unsigned index = allocHandle();
    Handle* handle = getHandle(index);
    handle->m_uniqueId = static_cast<int>(index);
    handle->m_clientObject = userPtr;
    handle->m_collisionFilterGroup = collisionFilterGroup;
    handle->m_collisionFilterMask = collisionFilterMask;
    // The new edges go just inside the closing sentinel, as Bullet puts them before sorting them down.
    const unsigned limit = m_numHandles * 2;
    for (int axis = 0; axis < 3; ++axis) {
        Edge* edges = m_pEdges[axis];
        m_pHandles[0].m_maxEdges[axis] += 2;
        edges[limit + 1] = edges[limit - 1];
        edges[limit - 1] = Edge{low[axis], index};
        edges[limit] = Edge{high[axis], index};
        handle->m_minEdges[axis] = limit - 1;
        handle->m_maxEdges[axis] = limit;
    }
    if (m_raycastAccelerator) {
        handle->m_dbvtProxy = m_raycastAccelerator->createProxy(aabbMin, aabbMax, shapeType, userPtr,
                                                                collisionFilterGroup, collisionFilterMask, dispatcher);
    }
    waiting.push_back(index);
    joiningDispatcher = dispatcher;
    return handle;
}

void SweepAndPrune::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    JoinWaiting();
    bt32BitAxisSweep3::destroyProxy(proxy, dispatcher);
}

void SweepAndPrune::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                            btDispatcher* dispatcher) {
    JoinWaiting();
    bt32BitAxisSweep3::setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

void SweepAndPrune::calculateOverlappingPairs(btDispatcher* dispatcher) {
    JoinWaiting();
    bt32BitAxisSweep3::calculateOverlappingPairs(dispatcher);
}

void SweepAndPrune::resetPool(btDispatcher* dispatcher) {
    JoinWaiting();
    bt32BitAxisSweep3::resetPool(dispatcher);
}

void SweepAndPrune::JoinWaiting() {
    if (waiting.empty()) return;
    if (waiting.size() < kSortTogetherFrom) {
        SortInOneByOne();
    } else {
        SortInTogether();
        PairWaiting();
    }
    waiting.clear();
}

// Bullet's own insertion, deferred: each body's edges lie just above the sorted part when its turn comes.
void SweepAndPrune::SortInOneByOne() {
    for (const unsigned index : waiting) {
        Handle* handle = getHandle(index);
        sortMinDown(0, handle->m_minEdges[0], joiningDispatcher, false);
        sortMaxDown(0, handle->m_maxEdges[0], joiningDispatcher, false);
        sortMinDown(1, handle->m_minEdges[1], joiningDispatcher, false);
        sortMaxDown(1, handle->m_maxEdges[1], joiningDispatcher, false);
        sortMinDown(2, handle->m_minEdges[2], joiningDispatcher, true);
        sortMaxDown(2, handle->m_maxEdges[2], joiningDispatcher, true);
    }
}

// Sorts the waiting edges and merges them into each list. Both keep equal positions in their order, so a waiting
// edge lands above an equal one already there, where sorting it down would have stopped.
void SweepAndPrune::SortInTogether() {
    const unsigned edgeCount = m_numHandles * 2;
    const unsigned firstWaiting = edgeCount - 2 * static_cast<unsigned>(waiting.size()) + 1;
    const auto byPosition = [](const Edge& a, const Edge& b) { return a.m_pos < b.m_pos; };
    for (int axis = 0; axis < 3; ++axis) {
        Edge* edges = m_pEdges[axis];
        std::stable_sort(edges + firstWaiting, edges + edgeCount + 1, byPosition);
        std::inplace_merge(edges + 1, edges + firstWaiting, edges + edgeCount + 1, byPosition);
        for (unsigned i = 1; i <= edgeCount; ++i) {
            Handle* handle = getHandle(edges[i].m_handle);
            (edges[i].IsMax() ? handle->m_maxEdges : handle->m_minEdges)[axis] = i;
        }
    }
}

// One sweep along x pairs every waiting body with whatever it overlaps, as sorting each in would have.
void SweepAndPrune::PairWaiting() {
    std::vector<bool> isWaiting(m_maxHandles, false);
    for (const unsigned index : waiting) isWaiting[index] = true;
    std::vector<unsigned> open;                   // handles whose x span the sweep is inside
    std::vector<unsigned> slot(m_maxHandles, 0);  // where each open handle sits in `open`
    const Edge* edges = m_pEdges[0];
    for (unsigned i = 1; i <= m_numHandles * 2; ++i) {
        const unsigned index = edges[i].m_handle;
        if (edges[i].IsMax()) {
            const unsigned last = open.back();
            open[slot[index]] = last;
            slot[last] = slot[index];
            open.pop_back();
            continue;
        }
        Handle* handle = getHandle(index);
        for (const unsigned other : open) {
            if (!isWaiting[index] && !isWaiting[other]) continue;
            Handle* otherHandle = getHandle(other);
            if (!testOverlap2D(handle, otherHandle, 1, 2)) continue;
            m_pairCache->addOverlappingPair(handle, otherHandle);
            if (m_userPairCallback) m_userPairCallback->addOverlappingPair(handle, otherHandle);
        }
        slot[index] = static_cast<unsigned>(open.size());
        open.push_back(index);
    }
}
