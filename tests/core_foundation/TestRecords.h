#pragma once

// Record classes the model-base tests fill; one per behaviour under test.

#include "core/foundation/HXJModel.h"

#include <QDateTime>

class KitToy : public HXJModel {
    HXJ_MODEL(KitToy)
    QString name;
    qint32 count = 0;
};

class KitChild : public HXJModel {
    HXJ_MODEL(KitChild)
    QString PKID;
    bool active = false;
    qint16 small = 0;
    qint32 medium = 0;
    qint64 big = 0;
    float ratio = 0;
    double score = 0;
    QString nickname;
    QVariantList tags;
    std::optional<QVariantList> editableTags;
    QVariantMap extra;
    std::optional<QVariantMap> editableExtra;
    QList<std::shared_ptr<KitToy>> toys;
    std::optional<QList<std::shared_ptr<KitToy>>> editableToys;
    std::shared_ptr<KitToy> favourite;
    QString note;
};

// A key mapped at two levels, and twice at one level.
class KitBase : public HXJModel {
    HXJ_MODEL(KitBase)
    QString baseTitle;
};

class KitDerived : public KitBase {
    HXJ_MODEL(KitDerived)
    QString derivedTitle;
    QString first;
    QString second;
};

// Two keys filling one field: which value stays depends on the order they are filled in.
class KitAliased : public HXJModel {
    HXJ_MODEL(KitAliased)
    QString name;
    QList<std::shared_ptr<KitAliased>> children;
};

class KitEmpty : public HXJModel {
    HXJ_MODEL(KitEmpty)
    QString untouched = QStringLiteral("kept");
};

class KitDated : public HXJModel {
    HXJ_MODEL(KitDated)
    QDateTime when;
};

struct KitPlainThing {
    int value = 0;
};

class KitForeignList : public HXJModel {
    HXJ_MODEL(KitForeignList)
    QList<std::shared_ptr<KitPlainThing>> things;
};

class KitMisdeclared : public HXJModel {
    HXJ_MODEL(KitMisdeclared)
    qint32 count = 0;
};

class KitDump : public HXJModel {
    HXJ_MODEL(KitDump)
    QString title;
    std::shared_ptr<KitToy> best;
    QList<std::shared_ptr<KitToy>> toys;
    QString note;
};
