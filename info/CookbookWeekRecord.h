#pragma once

// One week the cookbook service holds a menu for: the id to ask for it by, its title and
// the text of its dates. A read-only view over the reply's dictionary.

#include <QString>
#include <QVariantMap>

class CookbookWeekRecord {
public:
    explicit CookbookWeekRecord(const QVariant &record);

    QString weeksid() const { return text("weeksid"); }
    QString weeksname() const { return text("weeksname"); }
    QString weeksdata() const { return text("weeksdata"); }

private:
    QString text(const char *key) const;

    QVariantMap m_record;
};
