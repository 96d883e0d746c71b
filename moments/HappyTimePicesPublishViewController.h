#pragma once

// "家园圈": a class moment of a text and one to six pictures. Each picture is uploaded as
// soon as it is picked; "发布" names the uploaded pictures, joined by ";", in
// HappyMomentsPublishRequest. On success it posts MomentNotifications::HappyTimePublishSuccess
// (also when the screen has gone by then) and pops a second later. Opened by my moments'
// publish sheet.

#include "moments/PicturePublishViewController.h"

class HappyTimePicesPublishViewController : public PicturePublishViewController {
    Q_OBJECT
public:
    explicit HappyTimePicesPublishViewController(QObject *parent = nullptr);

    void submitDataToServer() override;

private:
    void sendMessageData();
};
