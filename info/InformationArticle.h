#pragma once

// One safety or parenting article as the article page reply lists it: a read-only view
// over the reply's dictionary. The lists keep and pass on the dictionary itself; this only
// reads it through the tolerant converters, so a missing or mistyped key reads as empty.
//
//   const InformationArticle article(entry);
//   titleLabel->setText(article.title());

#include <QString>
#include <QUrl>
#include <QVariantMap>

class InformationArticle {
public:
    explicit InformationArticle(const QVariantMap &dict) : m_dict(dict) {}

    const QVariantMap &dict() const { return m_dict; }
    // Text or number on the wire; the end of the article's share link.
    QString pkId() const;
    QString title() const;
    QString date() const;
    QString content() const;
    // The "url" of the first attachment; empty when "attachments" is not a list whose first
    // element is a dictionary with a text "url".
    QString pictureUrl() const;

private:
    QVariantMap m_dict;
};
