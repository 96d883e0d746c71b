/*
 * Describes the record's five fields once, on the first call, each under a key equal to its name,
 * with the base model's description as parent.
 */
#include "info/QXAppModelActivityInfo.h"

const HXJModelClass &QXAppModelActivityInfo::staticModelClass()
{
    static const HXJModelClass cls(hxjClassName, &HXJModel::staticModelClass(), {
        mapped("PKID", "PKID", &QXAppModelActivityInfo::PKID),
        mapped("PictureUrl", "PictureUrl", &QXAppModelActivityInfo::PictureUrl),
        mapped("URL", "URL", &QXAppModelActivityInfo::URL),
        mapped("Params", "Params", &QXAppModelActivityInfo::Params),
        mapped("BtnPicUrl", "BtnPicUrl", &QXAppModelActivityInfo::BtnPicUrl),
    });
    return cls;
}
