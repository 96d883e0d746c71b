#pragma once

#include <QObject>
#include <QPointer>

namespace platform {

// A non-owning pointer to a delegate that answers null once the delegate is gone, when the
// delegate is a QObject (screens are). Overlays outlive the screens that open them, so
// they reach their delegates through this.
template <typename Delegate>
class DelegatePointer {
public:
    DelegatePointer() = default;
    DelegatePointer(Delegate *delegate) { *this = delegate; }
    DelegatePointer &operator=(Delegate *delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject *>(delegate);
        m_tracked = m_object != nullptr;
        return *this;
    }
    Delegate *get() const { return m_delegate && (!m_tracked || m_object) ? m_delegate : nullptr; }
    Delegate *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    Delegate *m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_tracked = false;
};

} // namespace platform
