#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

namespace devserver {

// One role of an account: a teacher's classes or a parent's children.
struct Role {
    QString userId;
    int roleId = 0;          // 3 teacher, 4 parent
    QStringList classIds;    // teacher
    QStringList childIds;    // parent
};

struct Account {
    QString loginName;
    QString userName;
    QString sex;             // "0" male, "1" female, "" unknown
    QString provinceCode;
    QString headUrl;
    QString thumbUrl;
    int systemUserRole = 1;  // 2: registered by the user, no kindergarten
    QList<Role> roles;
};

// An account from the seed files, with the password people type to try it.
struct SampleAccount {
    QString loginName;
    QString password;
    QString kind;
    QString userName;
};

// The sample platform's data for one run: seeded from data/*.json, changed by the
// requests, gone when the process ends. Handlers run on the HTTP servers' worker
// threads, so every member takes the lock and hands out copies.
class DataStore {
public:
    bool load(const QString &dataDir, QString *error);
    // One seed file: a JSON object; false with the reason in `error` otherwise.
    static bool readJson(const QString &path, QJsonObject *out, QString *error);

    QList<SampleAccount> sampleAccounts() const;
    QJsonArray activities() const;
    // resources.json: "resources", "classroom" videos and "species" trees of the resource service.
    QJsonObject resourceCatalogue() const;
    QJsonObject welcome() const;
    // Login names of the accounts whose sample head picture is drawn at start.
    QStringList accountsWithAvatar() const;

    std::optional<Account> account(const QString &loginName) const;
    // Accepts the bare server id or the app's "id$province" form.
    std::optional<Account> accountByUserId(const QString &userId) const;
    bool checkPassword(const QString &loginName, const QString &password) const;

    // Class entries of a role, with the keys the login reply carries.
    QJsonArray classEntries(const Account &account, const Role &role) const;
    std::optional<QJsonObject> school(const QString &schoolId) const;
    bool hasClass(const QString &classId) const;
    // The seeded children of a class ({"studentId", "name", ...}), by id.
    QList<QJsonObject> childrenOfClass(const QString &classId) const;

    enum class RegisterResult { Created, Taken, Invalid };
    RegisterResult registerAccount(const QString &loginName, const QString &password);
    bool setPassword(const QString &loginName, const QString &password);
    bool updateProfile(const QString &userId, const QString &userName, const QString &sex);
    bool setHead(const QString &userId, const QString &headUrl, const QString &thumbUrl);

    // Verification codes sent by SMS; a code is good for 30 minutes and for one use.
    QString issueVerification(const QString &phone);
    // Six random digits from the system's secure source.
    static QString randomCode();
    // Compares every byte, so the time taken says nothing about where two secrets differ.
    static bool sameBytes(const QByteArray &a, const QByteArray &b);
    bool consumeVerification(const QString &phone, const QString &code);

    // Praise of a class moment ("002") or an album post ("003"), by the praising user's id.
    void setPraise(const QString &type, const QString &itemId, const QString &userId, bool on);
    QSet<QString> praisers(const QString &type, const QString &itemId) const;

    void recordSms(const QString &phone, const QString &text);
    QString lastSmsText(const QString &phone) const;
    QString lastSmsCode(const QString &phone) const;

private:
    struct Secret {
        QByteArray salt;
        QByteArray hash;
    };
    struct Verification {
        QString code;
        QDateTime expires;
    };

    static Secret makeSecret(const QString &password);
    static bool matches(const Secret &secret, const QString &password);
    template <typename Accounts>
    static auto findByUserId(Accounts &accounts, const QString &userId) -> decltype(&accounts.first());
    QString nextUserId();

    mutable std::mutex m_mutex;
    QList<Account> m_accounts;
    QHash<QString, Secret> m_secrets;              // login name -> salted hash
    QList<SampleAccount> m_samples;
    QStringList m_withAvatar;
    QJsonObject m_resources;
    QHash<QString, QJsonObject> m_schools;
    QHash<QString, QJsonObject> m_classes;
    QHash<QString, QJsonObject> m_children;
    QJsonArray m_activities;
    QJsonObject m_welcome;
    QHash<QString, Verification> m_verifications;  // phone -> last code
    QHash<QString, QString> m_lastSms;             // phone -> last text
    QHash<QString, QSet<QString>> m_praise;        // "type/item" -> user ids
    int m_lastUserId = 0;
};

} // namespace devserver
