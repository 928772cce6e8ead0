// Control arrays: the n-th control of a kind, found by name prefix and indexed
// by the control's "Tag" property, so that one handler serves a row of controls.
#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <vector>

namespace kv350::toolkit {

// The value of a control's "Tag" dynamic property (0 when it has none).
int tagOf(const QObject* control);

class ControlArrayBase {
public:
    ControlArrayBase(QString prefix, int size) : prefix_(std::move(prefix)), size_(size) {}
    virtual ~ControlArrayBase() = default;
    const QString& prefix() const { return prefix_; }
    int size() const { return size_; }
    // Stores the control at `index` when it is of the array's kind and in range.
    virtual void store(QObject* control, int index) = 0;

private:
    QString prefix_;
    int size_;
};

template <class T>
class ControlArray : public ControlArrayBase {
public:
    ControlArray(QString prefix, int size)
        : ControlArrayBase(std::move(prefix), size), controls_(std::size_t(size), nullptr) {}

    T* operator[](int index) const { return controls_[std::size_t(index)]; }
    auto begin() const { return controls_.begin(); }
    auto end() const { return controls_.end(); }

    void store(QObject* control, int index) override {
        if (index < 0 || index >= size()) return;
        if (T* typed = qobject_cast<T*>(control)) controls_[std::size_t(index)] = typed;
    }

private:
    std::vector<T*> controls_;
};

// Walks every named component below `owner` in component (creation) order; for
// each, the first array whose prefix begins the name (case-sensitively) takes
// it at index Tag. Components matching no prefix are left out.
void buildControlArrays(const QObject* owner, std::initializer_list<ControlArrayBase*> arrays);

// The named components below `owner` in creation order: the components of the
// form, without the internals Qt creates for its widgets.
std::vector<QObject*> formComponents(const QObject* owner);

}  // namespace kv350::toolkit
