#pragma once

// One dish of a cookbook day: its name, its ingredients as one text, the meal it belongs
// to and the address of its picture. A read-only view over the reply's dictionary.

#include <QString>
#include <QVariantMap>

class CookbookDishRecord {
public:
    explicit CookbookDishRecord(const QVariant &record);

    QString word() const { return text("word"); }
    QString foodingredient() const { return text("foodingredient"); }
    QString breakfast() const { return text("breakfast"); }
    QString pictures() const { return text("pictures"); }

private:
    QString text(const char *key) const;

    QVariantMap m_record;
};
