#pragma once

// The persons allowed to pick the child up, three tiles a row under "接送人信息", and the
// "添加接送人" tile after them. The tiles are a pool that grows when a child has more
// persons and is never shrunk; unused tiles are hidden.

#include "platform/ui/TableViewCell.h"

#include <QList>
#include <QVariantList>

#include <functional>

class CustmoasButton;
namespace platform {
class Label;
}

class RecognizeImagesCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static const QString kReuseIdentifier;  // "recognizeImagesCellIdentifier"

    explicit RecognizeImagesCell(qreal width = 320);

    // The row's height for n persons (none, or no child: 170), by the tiles shown.
    static qreal heightForPersons(qsizetype n);
    // Where the tile at grid index i lies.
    static QRectF tileFrame(int i);

    // Shows `persons` ({"pkid", "name", "smallPhotoUrl"}), the first thirty at most, and
    // puts the add tile after them.
    void showPersons(const QVariantList &persons);
    // One more tile in the pool; answers it.
    CustmoasButton *addPerson();

    platform::Label *titleLabel = nullptr;
    platform::Label *infoLabel = nullptr;
    QList<CustmoasButton *> pictureImageViews;
    CustmoasButton *addPersonButton = nullptr;

    // A tap on a person's tile, with the tile.
    std::function<void(CustmoasButton *)> onPersonTapped;
    std::function<void()> onAddTapped;
};
