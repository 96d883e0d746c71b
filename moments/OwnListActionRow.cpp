/*
 * Supplies the action row under a post, taking a used cell from the table or building one. Looks
 * and tap handlers are set once, when the cell is built, while the index path is written to the
 * buttons on every call. A tap reads the path from its own button and passes it to the feed
 * actions or to the deletion object.
 */
#include "moments/OwnListActionRow.h"

#include "moments/HappyTimeFeedActions.h"
#include "moments/OwnPostDeletion.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableView.h"
#include "widgets/CustomButton.h"
#include "widgets/UniversalFooterCell.h"

#include <QPointer>

const char *const OwnListActionRow::kIdentifier = "UniversalFooterCell";

UniversalFooterCell *OwnListActionRow::cell(platform::TableView &table, const platform::IndexPath &path,
                                            HappyTimeFeedActions *actions, OwnPostDeletion *deletion)
{
    const QString identifier = QString::fromLatin1(kIdentifier);
    // A reused cell keeps the actions and deletion objects it was built with; those passed in this
    // call are then ignored. One table must therefore pass the same two objects each time.
    auto *cell = qobject_cast<UniversalFooterCell *>(table.dequeueReusableCell(identifier));
    if (!cell) {
        cell = new UniversalFooterCell(platform::TableViewCell::Style::Default, identifier);
        cell->setBackgroundColor(Qt::transparent);
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->praiseButton()->setHidden(true);
        cell->praiseButton()->setEnabled(false);
        cell->shareButton()->setBackgroundImage(platform::Image::named(QStringLiteral("share fenx.png")));
        cell->commentButton()->setBackgroundImage(platform::Image::named(QStringLiteral("comment.png")));
        // The reply button serves as the delete button here, which is why its handler asks the
        // deletion object.
        cell->replyButton()->setBackgroundImage(platform::Image::named(QStringLiteral("delete_n.png")));
        // Guarded pointers, because a cell may outlive either object; a tap then does nothing.
        const QPointer<HappyTimeFeedActions> heldActions(actions);
        const QPointer<OwnPostDeletion> heldDeletion(deletion);
        CustomButton *share = cell->shareButton();
        share->addTarget(platform::Control::Event::TouchUpInside, [heldActions, share](platform::Control *) {
            if (heldActions)
                heldActions->share(share->indexPath());
        });
        CustomButton *comment = cell->commentButton();
        comment->addTarget(platform::Control::Event::TouchUpInside, [heldActions, comment](platform::Control *) {
            if (heldActions)
                heldActions->comment(comment->indexPath());
        });
        CustomButton *remove = cell->replyButton();
        remove->addTarget(platform::Control::Event::TouchUpInside, [heldDeletion, remove](platform::Control *) {
            if (heldDeletion)
                heldDeletion->ask(remove->indexPath());
        });
    }
    // Without this a cell reused for section 5 after section 2 would still share, comment on or
    // delete the post of section 2.
    for (CustomButton *button : {cell->praiseButton(), cell->commentButton(), cell->replyButton(), cell->shareButton()})
        button->setIndexPath(path);
    return cell;
}
