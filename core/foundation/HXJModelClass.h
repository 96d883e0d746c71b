#pragma once

#include "core/foundation/HXJModelPropertyInfo.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <utility>
#include <vector>

// The run-time description of a record class: its name, its superclass and the properties
// it declares itself, in declaration order. Made once, at the class's first use (a
// function-local static in the class's staticModelClass()); making it resolves every
// declaration, so a faulty declaration throws there and at every later use.
class HXJModelClass {
public:
    HXJModelClass(const char *name, const HXJModelClass *superclass,
                  std::vector<HXJModelPropertyInfo> declared);

    const char *name() const { return m_name; }
    const HXJModelClass *superclass() const { return m_superclass; }
    bool isRoot() const { return m_superclass == nullptr; }
    // Whether this class is `other` or derives from it.
    bool isKindOf(const HXJModelClass *other) const;
    // The properties declared at this level (mapped and plain), resolved.
    const std::vector<HXJModelPropertyInfo> &declaredProperties() const { return m_declared; }
    // JSON key -> property, over this class and its superclasses below the root.
    const QHash<QString, HXJModelPropertyInfo> &propertyTable() const { return m_table; }
    // The table's fillable entries (mapped, of a type a JSON value fills) in key order, the
    // order a decoded dictionary or a parsed object lists its keys in.
    const std::vector<std::pair<QString, HXJModelPropertyInfo>> &fillOrder() const { return m_fillOrder; }
    // The same keys in UTF-8, index for index, for matching keys in a reply's bytes.
    const std::vector<QByteArray> &fillKeysUtf8() const { return m_fillKeysUtf8; }
    // Whether no two keys fill the same field, so that filling in any order gives what
    // filling in key order gives.
    bool fillsInAnyOrder() const { return m_fillsInAnyOrder; }

    // The table of a class: a key mapped at two levels keeps the level nearest the root,
    // since that level is entered last; a key mapped twice at one level keeps the later one.
    static QHash<QString, HXJModelPropertyInfo> mapPropertyInfosWithClass(const HXJModelClass *cls);

private:
    const char *m_name;
    const HXJModelClass *m_superclass;
    std::vector<HXJModelPropertyInfo> m_declared;
    QHash<QString, HXJModelPropertyInfo> m_table;
    std::vector<std::pair<QString, HXJModelPropertyInfo>> m_fillOrder;
    std::vector<QByteArray> m_fillKeysUtf8;
    bool m_fillsInAnyOrder = true;
};
