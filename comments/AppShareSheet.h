#pragma once

// The app's share sheet: the promotion text with the product title and site link (and, for
// a post, the post's first picture), per-target variants, and the sharing SDK's sheet with
// one-tap items for the weibo targets and QQ zone over the SDK's own entries. Each screen
// that shares names its column; the columns differ only in the variants and, for the
// settings centre's app sheet, in the targets and their order.
//
//   AppShareSheet::show(this, AppShareSheet::Column::ClassMomentsPost, firstPictureUrl);
//   AppShareSheet::show(this, AppShareSheet::Column::AppSheet);
//
// A post's picture is fetched first (at most kPictureTimeoutMs); the sheet shows when it
// arrived or failed, without a picture in the second case. Nothing shows once `owner` is
// gone, and a tapped push closes a shown sheet.

#include "platform/services/ShareContent.h"
#include "platform/services/ShareSheetItem.h"
#include "platform/services/ShareTypes.h"

#include <QImage>
#include <QList>
#include <QString>

class QObject;

namespace platform {
class ShareSheet;
}

class AppShareSheet {
public:
    AppShareSheet() = delete;

    enum class Column { CommentsPost, ClassAlbumPost, MyAlbumPost, ClassMomentsPost, MyMomentsPost, AppSheet };

    static const QString kTitle;
    static constexpr int kPictureTimeoutMs = 10000;
    // Authorise when needed, no call-back, the SDK's second view style.
    static const platform::ShareAuthOptions kAuthOptions;

    // The promotion text with the site link and the demo account of the build.
    static QString promotionText();
    // The app's download page, on the second host pair when the user's province asks it.
    static QString downloadPageLink();

    // The content of a column's sheet: `picture` null and `pictureUrl` empty for a post
    // without a picture (and always for the app sheet).
    static platform::ShareContent content(Column column, const QImage &picture, const QString &pictureUrl);
    // The sheet's entries in the column's order; the one-tap items share `content` at once
    // and report nothing.
    static QList<platform::ShareSheetItem> items(Column column, const platform::ShareContent &content);
    // The weibo and QQ-zone one-tap items of any sheet of the app (also the article sheet's).
    static platform::ShareSheetItem oneTapItem(platform::ShareTarget target, const platform::ShareContent &content,
                                               const platform::ShareAuthOptions &auth);

    // Fetches the picture (post columns) and shows the sheet for `owner`.
    static void show(QObject *owner, Column column, const QString &pictureUrl = {});
    // Shows a built sheet for `owner`: a failed share shows its error in the HUD, and a
    // tapped push closes the sheet. Answers the sheet (it deletes itself when closed).
    static platform::ShareSheet *present(QObject *owner, const QList<platform::ShareSheetItem> &items,
                                         const platform::ShareContent &content,
                                         const platform::ShareAuthOptions &auth);
};
