#pragma once

// The classroom videos of one species code ("启蒙课堂"), paged by the service's own page
// size, with the search page and the play history grid in the navigation bar. An opener
// sets upString before the push; the first page is asked for half a second after loading.

#include "square/ClassroomVideoListScreen.h"

class SquareMoreViewController : public ClassroomVideoListScreen {
    Q_OBJECT
public:
    static const QString kSearchNotification; // "Notification_For_search"
    static const QString kSequreNotification;  // "Notification_For_sequre"

    explicit SquareMoreViewController(QObject *parent = nullptr);
    ~SquareMoreViewController() override;

    QString upString() const { return m_upString; }
    void setUpString(const QString &species) { m_upString = species; }

    void getDataToService();
    void searchButtonAction();
    void timeButtonAction();

protected:
    void viewDidLoad() override;
    std::shared_ptr<ResourceServiceRequest> makeRequest(int page) override;
    HeaderLook headerLook(bool hasItems) const override;

private:
    QString m_upString;
};
