/*
 * Turns a callback's list of controls and design positions into a keyboard focus order. Each query
 * asks for the places anew, drops the controls that can't take the focus now and sorts the rest;
 * the default, next and previous queries all work on that fresh list. Nothing is kept between
 * calls but the callback, which must therefore stay callable as long as this object is in use.
 */
#include "ReadingOrder.h"

#include <algorithm>

ReadingOrder::ReadingOrder (Places placesToUse) : places (std::move (placesToUse)) {}

namespace
{
// Shown once its window is: a window a host has not opened yet has its order already.
bool shownInItsWindow (const juce::Component& component)
{
    // Stops at the topmost component without testing it, so only a hidden control or a hidden
    // parent below the window counts.
    for (auto* c = &component; c->getParentComponent() != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return false;
    return true;
}
} // namespace

std::vector<juce::Component*> ReadingOrder::getAllComponents (juce::Component*)
{
    auto placed = places();
    // Null components go first, as the later tests dereference the pointer.
    placed.erase (std::remove_if (placed.begin(), placed.end(),
                                  [] (const Place& p) {
                                      return p.component == nullptr || ! shownInItsWindow (*p.component) || ! p.component->isEnabled()
                                             || ! p.component->getWantsKeyboardFocus();
                                  }),
                  placed.end());
    // Stable, so controls at the same position keep the order the callback gave them.
    std::stable_sort (placed.begin(), placed.end(), [] (const Place& a, const Place& b) {
        const auto& p = a.designBounds;
        const auto& q = b.designBounds;
        // Tops are compared exactly: a control one unit lower comes after the whole row, however
        // far left it is.
        return p.getY() != q.getY() ? p.getY() < q.getY() : p.getX() < q.getX();
    });
    std::vector<juce::Component*> order;
    for (const auto& p : placed)
        order.push_back (p.component);
    return order;
}

juce::Component* ReadingOrder::getDefaultComponent (juce::Component*)
{
    const auto order = getAllComponents (nullptr);
    return order.empty() ? nullptr : order.front();
}

juce::Component* ReadingOrder::getNextComponent (juce::Component* current)
{
    return step (current, 1);
}

juce::Component* ReadingOrder::getPreviousComponent (juce::Component* current)
{
    return step (current, -1);
}

// From a component outside the order (the window itself), forwards starts at
// the first control and backwards at the last.
juce::Component* ReadingOrder::step (juce::Component* current, int direction)
{
    const auto order = getAllComponents (nullptr);
    if (order.empty())
        return nullptr;
    const auto count = (int) order.size();
    const auto found = std::find (order.begin(), order.end(), current);
    // Also taken when the focused control has just been hidden or disabled and so has left the
    // order.
    if (found == order.end())
        return direction > 0 ? order.front() : order.back();
    const int index = (int) std::distance (order.begin(), found);
    // Adding count keeps the sum from going negative: stepping back from index 0 of 5 gives (0 - 1
    // + 5) % 5 = 4, the last control.
    return order[(size_t) ((index + direction + count) % count)];
}
