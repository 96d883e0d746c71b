#pragma once

// Deleting a post from the user's own lists (my moments, my album): the question in an
// action sheet (tag 10000), the SOAP operation sent for the post's "id", and what the
// answer does. The id is taken when the question is answered and the answer acts on that
// post wherever it is by then, so a reload or a second question meanwhile never removes
// another row. A request the screen cancels (it went away) removes and posts nothing.
//
//   OwnPostDeletion::Config config{"HappyMomentInterface.asmx", "happyMomentsDelete", "videoId", ...};
//   m_postDeletion = new OwnPostDeletion(this, config, host);
//   ... delete button: m_postDeletion->ask(button->indexPath());

#include "core/requests/SoapCall.h"
#include "platform/ui/IndexPath.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace platform {
class HttpRequest;
class ViewController;
}

class OwnPostDeletion : public QObject {
    Q_OBJECT
public:
    struct Config {
        QString service;          // "HappyMomentInterface.asmx"
        QString operation;        // "happyMomentsDelete"
        QString idField;          // the element that names the post: "videoId", "messageId"
        QString question;         // the sheet's delete button
        bool destructive = true;  // the button in the sheet's destructive place
        // An answer without a readable result (no node, not JSON, an empty object).
        QString unreadableText;
        // Posted (object nil) once a post is gone.
        QString deletedEvent;
    };
    struct Host {
        std::function<std::optional<QVariantMap>(int section)> postAt;
        // Removes the post of a section from the list and reloads.
        std::function<void(int section)> removeAt;
        // After a transport failure; may be empty.
        std::function<void()> transportFailed;
    };

    static constexpr int kSheetTag = 10000;
    static const QString kNetworkFailedText;
    static const QString kTag;   // "deleteContent"

    OwnPostDeletion(platform::ViewController *screen, Config config, Host host);

    // The delete button of a post's action row.
    void ask(const platform::IndexPath &path);
    platform::IndexPath deleteIndexPath() const { return m_deleteIndexPath; }

private:
    // The operation's fields for a post: "userId" (the whole login id), the id field,
    // "type" (the SOAP user type) and "Id" (the current class or child).
    SoapFields fields(const QString &postId) const;
    void send(const QString &postId);
    void ended(const QString &postId, platform::HttpRequest &request);

    QPointer<platform::ViewController> m_screen;
    Config m_config;
    Host m_host;
    platform::IndexPath m_deleteIndexPath{0, 0};
};
