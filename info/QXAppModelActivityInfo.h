#pragma once

// One activity of the activity list, as a record. The pop-up reads the reply's dictionaries
// as they come; this record names the same fields for code that wants them typed.

#include "core/foundation/HXJModel.h"

#include <QString>

class QXAppModelActivityInfo : public HXJModel {
    HXJ_MODEL(QXAppModelActivityInfo)
    QString PKID;
    // The activity's full-screen picture.
    QString PictureUrl;
    // The page the activity's button opens.
    QString URL;
    // Names of the user parameters to add to URL, separated by ";".
    QString Params;
    // The 80 x 40 button picture; empty for a page without a button.
    QString BtnPicUrl;
};
