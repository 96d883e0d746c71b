#pragma once

// "宝宝相册": an album post of a text and one to six photos for the current class (a
// teacher) or the current child. Each photo is uploaded as soon as it is picked; "发布"
// queues "babyAlbumPublish" behind the uploads with the photos' ids joined by ",". On
// success it posts AlbumNotifications::BabyAlbumPublishSuccess (also when the screen has
// gone by then) and pops a second later. Opened by my album.

#include "moments/PicturePublishViewController.h"

class BabyPhotoPublishViewController : public PicturePublishViewController {
    Q_OBJECT
public:
    static const QString kEncodedTooLongText; // "亲，字数已超过500汉字限制了,不能发送哦!"
    static const QString kRefusedText;        // a refusal without a text of its own

    explicit BabyPhotoPublishViewController(QObject *parent = nullptr);

    void submitDataToServer() override;

private:
    void sendMessageData();
};
