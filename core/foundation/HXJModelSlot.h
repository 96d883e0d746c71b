#pragma once

#include "core/foundation/HXJModelPropertyInfo.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>

class HXJModel;
class HXJModelJsonReader;

// The typed end of a declared property: knows the field's C++ type, which type codes it can
// hold, and how to store a converted JSON value into it and read it back for the dump.
// Implemented by HXJModelFieldSlot; a record class never sees it.
class HXJModelSlot {
public:
    virtual ~HXJModelSlot() = default;

    // The code the field's type stands for; None when no code fits it.
    virtual HXJModelPropertyType naturalType() const = 0;
    virtual bool accepts(HXJModelPropertyType type) const = 0;
    // The field's type as the refusal names it, e.g. T@"QDateTime".
    virtual QString typeAttribute() const = 0;
    virtual const char *modelClassName() const { return nullptr; }
    virtual const HXJModelClass *modelClass() const { return nullptr; }

    virtual void fill(HXJModel &record, const QVariant &json, HXJModelPropertyType type) const = 0;
    // The same from Qt's parsed JSON, read in place (no value copied out of the document
    // unless a converter needs it), without turning nested records into variants first.
    virtual void fillJson(HXJModel &record, QJsonValueConstRef json, HXJModelPropertyType type) const = 0;
    // The same from the value at the reader's position in a reply's bytes, which it passes.
    virtual void fillRead(HXJModel &record, HXJModelJsonReader &reader, HXJModelPropertyType type) const = 0;
    // Whether both slots store into the same field.
    virtual bool sameField(const HXJModelSlot &other) const = 0;
    virtual QString describeValue(const HXJModel &record) const = 0;
    // The records a nested-record or record-list field holds, in order.
    virtual QList<const HXJModel *> records(const HXJModel &record) const { return {}; }
};
