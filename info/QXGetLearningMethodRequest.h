#pragma once

// One page of safety ("sortType" "3") or parenting ("4") articles. The lists make a new
// request for every page; its articles are the reply's dictionaries (see
// InformationArticle), in reply order.
//
//   auto request = QXGetLearningMethodRequest::initRequest();
//   request->sortType = QStringLiteral("3");
//   request->pageNum = 1;
//   request->pageSize = 10;
//   request->setOwner(screen);
//   request->setFinishBlock(...);   // learningMethodArr may still be missing: see below
//   request->startRun();

#include "core/requests/TolvaneRequest.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <optional>

// What a reply body says, read apart from the request so that it can be checked on any bytes.
struct LearningMethodReply {
    bool parsed = false;        // the body was a JSON object
    qint64 code = 0;
    QString msg;
    QString desc;
    bool accepted = false;      // code 200 with a "lists" that is not null: the finish callback
    QString totalpage;
    // The page's articles; missing when "result" is not an object or has no "lists" (or a
    // "lists" that is not a list). Elements that are not dictionaries read as empty ones.
    std::optional<QList<QVariantMap>> lists;

    static LearningMethodReply read(const QByteArray &body);
};

class QXGetLearningMethodRequest : public TolvaneRequest {
    TOLVANE_REQUEST(QXGetLearningMethodRequest)

public:
    static const QString kPath;

    void startRun() override;

    QString sortType;
    qint64 pageNum = 0;
    qint64 pageSize = 0;
    // From the reply; sent again from page 2 on when the caller sets it.
    QString totalpage;
    std::optional<QList<QVariantMap>> learningMethodArr;

protected:
    void requestFinished() override;
};
