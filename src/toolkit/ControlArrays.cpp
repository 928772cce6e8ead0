/*
 * Every named child of the owner, less the internals Qt names with "qt_", is offered to the first
 * array whose prefix begins its name, at the index its Tag property gives.
 */
#include "toolkit/ControlArrays.h"

namespace kv350::toolkit {

int tagOf(const QObject* control) { return control->property("Tag").toInt(); }

std::vector<QObject*> formComponents(const QObject* owner) {
    std::vector<QObject*> components;
    for (QObject* child : owner->findChildren<QObject*>()) {
        const QString name = child->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_"))) continue;
        components.push_back(child);
    }
    return components;
}

void buildControlArrays(const QObject* owner, std::initializer_list<ControlArrayBase*> arrays) {
    for (QObject* component : formComponents(owner)) {
        const QString name = component->objectName();
        for (ControlArrayBase* array : arrays) {
            if (name.startsWith(array->prefix(), Qt::CaseSensitive)) {
                array->store(component, tagOf(component));
                // Only the first matching prefix takes a component, so an array whose prefix
                // extends another's must be listed before that other array.
                break;
            }
        }
    }
}

}  // namespace kv350::toolkit
