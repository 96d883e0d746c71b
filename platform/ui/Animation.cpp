#include "platform/ui/Animation.h"

#include "platform/ui/TouchShield.h"
#include "platform/ui/View.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QParallelAnimationGroup>
#include <QPauseAnimation>
#include <QPointer>
#include <QSequentialAnimationGroup>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace platform {

namespace {

struct Change {
    QPointer<View> view;
    int property;
    QVariant from;
    QVariant to;
    // How a value of the view's own goes on screen; a frame, alpha or scale needs none.
    std::function<void(const QVariant &)> show;
};

using HeldViews = std::vector<QPointer<View>>;

struct Running {
    QPointer<QVariantAnimation> animation;
    // Shared by every change of one animate() call: false once any of them was cut short.
    std::shared_ptr<bool> finished;
    QPointer<View> view;
    // What the change's block keeps deaf while the view moves inside it (holdTouches).
    std::shared_ptr<const HeldViews> held;
};

struct State {
    bool enabled = true;
    double speed = 1.0;
    std::vector<Change> *recording = nullptr;
    HeldViews *holding = nullptr;
    // Running animations per view and property, so a new change of the same property
    // cuts the old one short. The view is only a key here, never reached through it.
    std::map<std::pair<View *, int>, Running> running;
    int runningGroups = 0;
};

State &state()
{
    static State s;
    return s;
}

QEasingCurve easing(Animation::Curve curve)
{
    switch (curve) {
    case Animation::Curve::EaseIn: return QEasingCurve(QEasingCurve::InQuad);
    case Animation::Curve::EaseOut: return QEasingCurve(QEasingCurve::OutQuad);
    case Animation::Curve::Linear: return QEasingCurve(QEasingCurve::Linear);
    case Animation::Curve::EaseInOut: break;
    }
    return QEasingCurve(QEasingCurve::InOutQuad);
}

// Cuts a change short: it applies no further value (its group would otherwise restart a
// stopped member on the next tick) and its block reports that not everything arrived.
void halt(const Running &entry)
{
    if (entry.finished)
        *entry.finished = false;
    if (!entry.animation)
        return;
    QObject::disconnect(entry.animation, &QVariantAnimation::valueChanged, nullptr, nullptr);
    entry.animation->stop();
}

// Drops the entry of `key` if `animation` still drives it (a later change may have taken
// over), first cutting it short when `halting`.
void forgetRunning(const std::pair<View *, int> &key, const QVariantAnimation *animation, bool halting = false)
{
    State &s = state();
    const auto it = s.running.find(key);
    if (it == s.running.end() || it->second.animation != animation)
        return;
    if (halting)
        halt(it->second);
    s.running.erase(it);
}

bool animationCovers(const View *view, const QWidget *widget)
{
    return view && (view == widget || view->isAncestorOf(widget));
}

} // namespace

// Friend access to the views' on-screen values.
class AnimationApplier {
public:
    static void apply(View *view, int property, const QVariant &value,
                      const std::function<void(const QVariant &)> &show)
    {
        if (show) {
            show(value);
            return;
        }
        switch (property) {
        case 0: view->setShownFrame(value.toRectF()); break;
        case 1: view->setShownAlpha(value.toReal()); break;
        default: view->setShownScale(value.toReal()); break;
        }
    }
};

void Animation::animate(double seconds, const std::function<void()> &changes,
                        const std::function<void(bool)> &completion, Curve curve, double delay)
{
    State &s = state();
    std::vector<Change> recorded;
    std::vector<Change> *outer = s.recording;
    HeldViews held;
    HeldViews *outerHeld = s.holding;
    const bool animate = s.enabled && (seconds > 0 || delay > 0) && s.speed > 0;
    // A block inside a block records its own changes; the outer one records again after it.
    if (animate) {
        s.recording = &recorded;
        s.holding = &held;
    }
    if (changes)
        changes();
    if (animate) {
        s.recording = outer;
        s.holding = outerHeld;
    }
    if (!animate || recorded.empty()) {
        // Nothing to move: the completion still comes later, as it would after an animation.
        if (completion)
            QTimer::singleShot(animate ? int(delay * 1000 * s.speed) : 0, qApp, [completion] { completion(true); });
        return;
    }

    auto *group = new QParallelAnimationGroup(qApp);
    auto finished = std::make_shared<bool>(true);
    const auto heldByBlock = held.empty() ? nullptr : std::make_shared<const HeldViews>(std::move(held));
    for (const Change &change : recorded) {
        if (!change.view)
            continue;
        const auto key = std::make_pair(change.view.data(), change.property);
        if (const auto old = s.running.find(key); old != s.running.end())
            halt(old->second);
        auto *anim = new QVariantAnimation;
        anim->setStartValue(change.from);
        anim->setEndValue(change.to);
        anim->setDuration(qMax(1, int(seconds * 1000 * s.speed)));
        anim->setEasingCurve(easing(curve));
        QPointer<View> view = change.view;
        const int property = change.property;
        QObject::connect(anim, &QVariantAnimation::valueChanged, anim, [view, property, show = change.show](const QVariant &value) {
            if (view)
                AnimationApplier::apply(view, property, value, show);
        });
        // A view that goes mid-animation takes its changes with it; the block still completes.
        QObject::connect(view, &QObject::destroyed, anim, [key, anim] { forgetRunning(key, anim, true); });
        s.running[key] = Running{anim, finished, view, heldByBlock};
        AnimationApplier::apply(view, property, change.from, change.show);
        if (delay > 0) {
            auto *sequence = new QSequentialAnimationGroup;
            sequence->addPause(int(delay * 1000 * s.speed));
            sequence->addAnimation(anim);
            group->addAnimation(sequence);
        } else {
            group->addAnimation(anim);
        }
    }
    ++s.runningGroups;
    QObject::connect(group, &QAbstractAnimation::finished, group, [group, completion, finished] {
        State &st = state();
        --st.runningGroups;
        for (auto it = st.running.begin(); it != st.running.end();) {
            const QVariantAnimation *anim = it->second.animation;
            if (!anim || anim->group() == group || (anim->group() && anim->group()->group() == group))
                it = st.running.erase(it);
            else
                ++it;
        }
        group->deleteLater();
        if (completion)
            completion(*finished);
    });
    group->start();
    TouchShield::watch();
}

void Animation::setAnimationsEnabled(bool enabled)
{
    state().enabled = enabled;
}

bool Animation::animationsEnabled()
{
    return state().enabled;
}

void Animation::performWithoutAnimation(const std::function<void()> &changes)
{
    State &s = state();
    const bool was = s.enabled;
    std::vector<Change> *outer = s.recording;
    HeldViews *outerHeld = s.holding;
    s.enabled = false;
    s.recording = nullptr;
    s.holding = nullptr;
    if (changes)
        changes();
    s.recording = outer;
    s.holding = outerHeld;
    s.enabled = was;
}

void Animation::setSpeedFactor(double factor)
{
    state().speed = qMax(0.0, factor);
}

double Animation::speedFactor()
{
    return state().speed;
}

int Animation::runningCount()
{
    return state().runningGroups;
}

int Animation::plannedMs(const View *view)
{
    int longest = -1;
    for (const auto &[key, entry] : state().running) {
        if (key.first != view || !entry.animation)
            continue;
        // A delayed change runs inside a sequence of its pause and itself.
        const QAbstractAnimation *whole = entry.animation.data();
        if (auto *sequence = qobject_cast<const QSequentialAnimationGroup *>(whole->group()))
            whole = sequence;
        const int ms = whole->totalDuration();
        // One that never ends is longer than any.
        longest = ms < 0 ? std::numeric_limits<int>::max() : std::max(longest, ms);
    }
    return longest;
}

void Animation::holdTouches(View *container)
{
    State &s = state();
    if (s.holding && container)
        s.holding->emplace_back(container);
}

void Animation::moveWith(View *view, QVariantAnimation *animation)
{
    State &s = state();
    // As for a block: with animations off or at speed 0 nothing counts as moving.
    if (!view || !animation || !s.enabled || s.speed <= 0)
        return;
    const auto key = std::make_pair(view, int(Property::Own));
    s.running[key] = Running{animation, nullptr, view, nullptr};
    QObject::connect(animation, &QAbstractAnimation::stateChanged, animation, [key, animation](QAbstractAnimation::State now) {
        if (now == QAbstractAnimation::Stopped)
            forgetRunning(key, animation);
    });
    QObject::connect(view, &QObject::destroyed, animation, [key, animation] { forgetRunning(key, animation); });
    TouchShield::watch();
}

bool Animation::animateValue(View *view, const QVariant &from, const QVariant &to,
                             const std::function<void(const QVariant &)> &show)
{
    if (!view || !recording() || from == to)
        return false;
    record(view, Property::Value, from, to, show);
    return true;
}

void Animation::stopValue(View *view)
{
    State &s = state();
    if (s.recording) {
        std::erase_if(*s.recording, [view](const Change &change) {
            return change.view == view && change.property == int(Property::Value);
        });
    }
    cancel(view, Property::Value);
}

bool Animation::touchesHeldAt(const QWidget *widget)
{
    if (!widget)
        return false;
    for (const auto &[key, entry] : state().running) {
        const View *moving = entry.view;
        if (!moving || !entry.animation)
            continue;
        if (animationCovers(moving, widget))
            return true;
        if (!entry.held)
            continue;
        // A container stays deaf only while the view moves inside it: one taken out mid-slide
        // (a presentation taken back without animation) lets it hear again.
        for (const QPointer<View> &container : *entry.held) {
            if (animationCovers(container, widget) && animationCovers(container, moving))
                return true;
        }
    }
    return false;
}

bool Animation::holdsTouches()
{
    return !state().running.empty();
}

bool Animation::recording()
{
    return state().recording != nullptr;
}

void Animation::record(View *view, Property property, const QVariant &from, const QVariant &to,
                       const std::function<void(const QVariant &)> &show)
{
    State &s = state();
    if (!s.recording)
        return;
    // A second change of the same property in one block replaces the first target.
    for (Change &change : *s.recording) {
        if (change.view == view && change.property == int(property)) {
            change.to = to;
            change.show = show;
            return;
        }
    }
    s.recording->push_back({view, int(property), from, to, show});
}

void Animation::cancel(View *view, Property property)
{
    State &s = state();
    const auto it = s.running.find(std::make_pair(view, int(property)));
    if (it == s.running.end())
        return;
    halt(it->second);
    s.running.erase(it);
}

} // namespace platform
