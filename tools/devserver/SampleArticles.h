#pragma once

#include <QJsonArray>
#include <QString>

namespace devserver {

// The articles of "/public/studyMethod": safety notes of the kindergarten (sort type "3")
// and parenting experience (sort type "4"), newest first, each with a date, a few
// paragraphs and one or two pictures under {RESOURCE}/pictures/.
class SampleArticles {
public:
    static constexpr int kSafetySort = 3;
    static constexpr int kParentingSort = 4;

    // Every article of that sort type; empty for another type.
    static QJsonArray articles(int sortType);
    // The article with that id, of either sort type; an empty object when there is none.
    static QJsonObject article(const QString &pkId);
    // The names of the pictures the articles show ("article-1201-1"), with the title each
    // picture is drawn for.
    static QList<QPair<QString, QString>> pictures();
};

} // namespace devserver
