/*
 * Holds the server's sample data in memory: accounts with salted password hashes, school records,
 * activities, verification codes, praise and the last text per phone. load() fills it from four
 * seed files, and the remaining methods look records up or change them by login name, user id,
 * phone or item. The public methods that touch members lock one non-recursive mutex, so a method
 * already holding it may only call helpers that don't lock, such as findByUserId() and
 * nextUserId(). Changes stay in memory and are never written back to the seed files.
 */
#include "tools/devserver/DataStore.h"

#include <algorithm>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace devserver {

namespace {

// Multiplied by 60 in issueVerification(), because addSecs() takes seconds: 30 gives 1800.
constexpr int kVerificationMinutes = 30;

// Turns a seed array into a lookup table. If two items share a key the later one wins, and items
// lacking the key all land under the empty string.
QHash<QString, QJsonObject> indexBy(const QJsonArray &items, const QString &key)
{
    QHash<QString, QJsonObject> index;
    for (const QJsonValue &item : items)
        index.insert(item.toObject().value(key).toString(), item.toObject());
    return index;
}

// A missing or non-array value yields an empty list, so a role may leave out "classes" or
// "children" in the seed.
QStringList toStringList(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &item : value.toArray())
        list << item.toString();
    return list;
}

// Cuts at the first '$': "1005$99" gives "1005", and an id without '$' comes back whole. Lookups
// and praise both go through this, so the two forms of an id count as the same user.
QString bareUserId(const QString &userId)
{
    return userId.section(QLatin1Char('$'), 0, 0);
}

} // namespace

bool DataStore::readJson(const QString &path, QJsonObject *out, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A parse error leaves a null document, which is not an object either, so this one test covers
    // both broken JSON and a top-level array. `out` is written only on success.
    if (!doc.isObject()) {
        *error = QStringLiteral("%1: %2").arg(path, parseError.errorString());
        return false;
    }
    *out = doc.object();
    return true;
}

bool DataStore::load(const QString &dataDir, QString *error)
{
    QJsonObject school, accounts, activities, resources;
    const QDir dir(dataDir);
    // The chain stops at the first file that fails, so `error` names that file. All four are read
    // into locals before any member changes; an unreadable file therefore leaves the data already
    // held untouched.
    if (!readJson(dir.filePath(QStringLiteral("school.json")), &school, error)
        || !readJson(dir.filePath(QStringLiteral("accounts.json")), &accounts, error)
        || !readJson(dir.filePath(QStringLiteral("activities.json")), &activities, error)
        || !readJson(dir.filePath(QStringLiteral("resources.json")), &resources, error))
        return false;

    // Taken only after the file reading, so requests never wait on the disk.
    std::lock_guard lock(m_mutex);
    m_resources = resources;
    m_schools = indexBy(school.value(QStringLiteral("schools")).toArray(), QStringLiteral("schoolId"));
    m_classes = indexBy(school.value(QStringLiteral("classes")).toArray(), QStringLiteral("classId"));
    m_children = indexBy(school.value(QStringLiteral("children")).toArray(), QStringLiteral("studentId"));

    // These four are appended to or inserted into below, so they are emptied first; otherwise a
    // second load() would list the accounts twice.
    m_accounts.clear();
    m_secrets.clear();
    m_samples.clear();
    m_withAvatar.clear();
    for (const QJsonValue &value : accounts.value(QStringLiteral("accounts")).toArray()) {
        const QJsonObject o = value.toObject();
        Account account;
        account.loginName = o.value(QStringLiteral("loginName")).toString();
        account.userName = o.value(QStringLiteral("userName")).toString();
        account.sex = o.value(QStringLiteral("sex")).toString();
        account.provinceCode = o.value(QStringLiteral("provinceCode")).toString();
        // An account without "systemUserRole" counts as 1, the same default as in the Account
        // struct.
        account.systemUserRole = o.value(QStringLiteral("systemUserRole")).toInt(1);
        if (o.value(QStringLiteral("avatar")).toBool()) {
            // "{RESOURCE}" stays a placeholder here because the service ports are bound only after
            // load(); DevServer::expand() puts in the address. The file name must match the
            // "avatar-" plus login name under which DevServer::drawPictures() stores the image.
            account.headUrl = QStringLiteral("{RESOURCE}/pictures/avatar-%1.png").arg(account.loginName);
            account.thumbUrl = account.headUrl;
            m_withAvatar << account.loginName;
        }
        for (const QJsonValue &roleValue : o.value(QStringLiteral("roles")).toArray()) {
            const QJsonObject r = roleValue.toObject();
            Role role;
            role.userId = r.value(QStringLiteral("userId")).toString();
            role.roleId = r.value(QStringLiteral("roleId")).toInt();
            role.classIds = toStringList(r.value(QStringLiteral("classes")));
            role.childIds = toStringList(r.value(QStringLiteral("children")));
            // Tracks the highest numeric id seen so that nextUserId() continues above the seed. An
            // id that is not a number converts to 0 and leaves the maximum as it is.
            m_lastUserId = qMax(m_lastUserId, role.userId.toInt());
            account.roles << role;
        }
        const QString password = o.value(QStringLiteral("password")).toString();
        // The later code relies on this: the login name is the key of m_secrets, and accounts are
        // found by user id through their roles.
        if (account.loginName.isEmpty() || password.isEmpty() || account.roles.isEmpty()) {
            *error = QStringLiteral("accounts.json: an account lacks its login name, password or roles");
            return false;
        }
        // Only the salted hash is used for checking logins; the readable password goes into
        // m_samples, for display to people trying the server.
        m_secrets.insert(account.loginName, makeSecret(password));
        m_samples << SampleAccount{account.loginName, password, o.value(QStringLiteral("kind")).toString(),
                                   account.userName};
        m_accounts << account;
    }

    m_activities = QJsonArray();
    for (const QJsonValue &value : activities.value(QStringLiteral("activities")).toArray()) {
        const QJsonObject a = value.toObject();
        // Rebuilds each activity with the keys the app reads: the id appears under two names, and
        // picture names become URLs with placeholders. For example, picture "spring" becomes
        // "{RESOURCE}/pictures/spring.png", from which DevServer::drawPictures() takes "spring"
        // back as the image's name.
        m_activities.append(QJsonObject{
            {QStringLiteral("activityId"), a.value(QStringLiteral("activityId"))},
            {QStringLiteral("PKID"), a.value(QStringLiteral("activityId"))},
            {QStringLiteral("title"), a.value(QStringLiteral("title"))},
            {QStringLiteral("PictureUrl"),
             QStringLiteral("{RESOURCE}/pictures/%1.png").arg(a.value(QStringLiteral("picture")).toString())},
            {QStringLiteral("BtnPicUrl"),
             QStringLiteral("{RESOURCE}/pictures/%1.png").arg(a.value(QStringLiteral("button")).toString())},
            {QStringLiteral("URL"), QStringLiteral("{SHARE}") + a.value(QStringLiteral("page")).toString()},
            {QStringLiteral("Params"), a.value(QStringLiteral("Params"))},
        });
    }
    m_welcome = activities.value(QStringLiteral("welcome")).toObject();
    return true;
}

QList<SampleAccount> DataStore::sampleAccounts() const
{
    std::lock_guard lock(m_mutex);
    return m_samples;
}

QJsonObject DataStore::resourceCatalogue() const
{
    std::lock_guard lock(m_mutex);
    return m_resources;
}

QJsonArray DataStore::activities() const
{
    std::lock_guard lock(m_mutex);
    return m_activities;
}

QJsonObject DataStore::welcome() const
{
    std::lock_guard lock(m_mutex);
    return m_welcome;
}

QStringList DataStore::accountsWithAvatar() const
{
    std::lock_guard lock(m_mutex);
    return m_withAvatar;
}

std::optional<Account> DataStore::account(const QString &loginName) const
{
    std::lock_guard lock(m_mutex);
    for (const Account &account : m_accounts) {
        if (account.loginName == loginName)
            return account;
    }
    return std::nullopt;
}

// A template so that one body serves both a const and a mutable list, returning a const or a
// writable pointer to match. The pointer refers into the list itself, so callers must hold m_mutex
// for as long as they use it.
template <typename Accounts>
auto DataStore::findByUserId(Accounts &accounts, const QString &userId) -> decltype(&accounts.first())
{
    const QString id = bareUserId(userId);
    // An empty id must not match a role whose seed entry has no "userId".
    if (id.isEmpty())
        return nullptr;
    for (auto &account : accounts) {
        for (const Role &role : account.roles) {
            if (role.userId == id)
                return &account;
        }
    }
    return nullptr;
}

std::optional<Account> DataStore::accountByUserId(const QString &userId) const
{
    std::lock_guard lock(m_mutex);
    if (const Account *account = findByUserId(m_accounts, userId))
        return *account;
    return std::nullopt;
}

bool DataStore::checkPassword(const QString &loginName, const QString &password) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_secrets.constFind(loginName);
    // An unknown login name and a wrong password give the same false.
    return it != m_secrets.constEnd() && matches(*it, password);
}

// Builds one entry per class for a teacher's role and one per child for a parent's. Takes the lock
// itself, so it must not be called from a method that holds it.
QJsonArray DataStore::classEntries(const Account &account, const Role &role) const
{
    std::lock_guard lock(m_mutex);
    QJsonArray entries;
    // Runs under the lock taken above. An unknown class or school id gives an empty object from
    // value(), so the entry is still added, with empty strings for the missing names.
    auto entry = [&](const QString &classId, const QString &classRoleId, const QString &name,
                     const QString &account2) {
        const QJsonObject klass = m_classes.value(classId);
        const QJsonObject school = m_schools.value(klass.value(QStringLiteral("schoolId")).toString());
        entries.append(QJsonObject{
            {QStringLiteral("classId"), classId},
            {QStringLiteral("className"), klass.value(QStringLiteral("className")).toString()},
            {QStringLiteral("classRoleId"), classRoleId},
            {QStringLiteral("name"), name},
            {QStringLiteral("schoolName"), school.value(QStringLiteral("schoolName")).toString()},
            {QStringLiteral("version"), klass.value(QStringLiteral("version")).toString()},
            {QStringLiteral("schoolId"), klass.value(QStringLiteral("schoolId")).toString()},
            {QStringLiteral("account1"), account.loginName},
            {QStringLiteral("account2"), account2},
        });
    };
    // For a teacher the entry is named after the class and classRoleId is the role's user id; for
    // a child below, it is the child's name and id, and the class comes from the child's record.
    for (const QString &classId : role.classIds)
        entry(classId, role.userId, m_classes.value(classId).value(QStringLiteral("className")).toString(), QString());
    for (const QString &childId : role.childIds) {
        const QJsonObject child = m_children.value(childId);
        entry(child.value(QStringLiteral("classId")).toString(), childId,
              child.value(QStringLiteral("name")).toString(), child.value(QStringLiteral("account2")).toString());
    }
    return entries;
}

bool DataStore::hasClass(const QString &classId) const
{
    std::lock_guard lock(m_mutex);
    return m_classes.contains(classId);
}

QList<QJsonObject> DataStore::childrenOfClass(const QString &classId) const
{
    std::lock_guard lock(m_mutex);
    QList<QJsonObject> children;
    for (const QJsonObject &child : m_children) {
        if (child.value(QStringLiteral("classId")).toString() == classId)
            children.append(child);
    }
    // QHash has no fixed iteration order, so sorting is what makes the result repeatable. Ids
    // compare as text: "10" comes before "9".
    std::sort(children.begin(), children.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("studentId")).toString() < b.value(QStringLiteral("studentId")).toString();
    });
    return children;
}

std::optional<QJsonObject> DataStore::school(const QString &schoolId) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_schools.constFind(schoolId);
    if (it == m_schools.constEnd())
        return std::nullopt;
    return *it;
}

// Increments m_lastUserId without locking; the caller must hold m_mutex. With 1005 as the highest
// id so far, it returns "1006".
QString DataStore::nextUserId()
{
    return QString::number(++m_lastUserId);
}

DataStore::RegisterResult DataStore::registerAccount(const QString &loginName, const QString &password)
{
    // Trimming serves only to reject blank names; the name is stored exactly as given, surrounding
    // spaces included.
    if (loginName.trimmed().isEmpty() || password.isEmpty())
        return RegisterResult::Invalid;
    std::lock_guard lock(m_mutex);
    // The check and the inserts below share one lock, so two simultaneous registrations of a name
    // cannot both succeed. m_secrets stands in for the account list here, which is why both must
    // be filled together.
    if (m_secrets.contains(loginName))
        return RegisterResult::Taken;
    Account account;
    account.loginName = loginName;
    account.userName = loginName;
    account.provinceCode = QStringLiteral("99000000");
    account.systemUserRole = 2;
    account.roles << Role{nextUserId(), 3, {}, {}};
    m_secrets.insert(loginName, makeSecret(password));
    m_accounts << account;
    return RegisterResult::Created;
}

bool DataStore::setPassword(const QString &loginName, const QString &password)
{
    std::lock_guard lock(m_mutex);
    if (!m_secrets.contains(loginName) || password.isEmpty())
        return false;
    // Replaces the whole secret, so a changed password also gets a new salt.
    m_secrets.insert(loginName, makeSecret(password));
    return true;
}

bool DataStore::updateProfile(const QString &userId, const QString &userName, const QString &sex)
{
    std::lock_guard lock(m_mutex);
    Account *account = findByUserId(m_accounts, userId);
    if (!account)
        return false;
    account->userName = userName;
    // An empty sex means "leave as it was", while the user name is overwritten even when empty.
    if (!sex.isEmpty())
        account->sex = sex;
    return true;
}

bool DataStore::setHead(const QString &userId, const QString &headUrl, const QString &thumbUrl)
{
    std::lock_guard lock(m_mutex);
    Account *account = findByUserId(m_accounts, userId);
    if (!account)
        return false;
    // Unlike the sex in updateProfile(), empty URLs are stored too and so clear the picture.
    account->headUrl = headUrl;
    account->thumbUrl = thumbUrl;
    return true;
}

QString DataStore::issueVerification(const QString &phone)
{
    const QString code = randomCode();
    std::lock_guard lock(m_mutex);
    // One entry per phone: a new code replaces the previous one, which stops working even if its
    // time is not up.
    m_verifications.insert(phone, {code, QDateTime::currentDateTimeUtc().addSecs(kVerificationMinutes * 60)});
    return code;
}

QString DataStore::randomCode()
{
    // bounded() gives 0 to 999999, and padding with zeros to width 6 keeps the length constant: 42
    // becomes "000042".
    return QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6, 10, QLatin1Char('0'));
}

bool DataStore::consumeVerification(const QString &phone, const QString &code)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_verifications.find(phone);
    if (it == m_verifications.end() || code.isEmpty())
        return false;
    // Expiry is tested before the code is compared, so even the right code fails once it is late,
    // and the stale entry is dropped.
    if (it->expires < QDateTime::currentDateTimeUtc()) {
        m_verifications.erase(it);
        return false;
    }
    if (it->code != code)
        return false;
    // Erasing on success is what limits a code to one use.
    m_verifications.erase(it);
    return true;
}

void DataStore::setPraise(const QString &type, const QString &itemId, const QString &userId, bool on)
{
    std::lock_guard lock(m_mutex);
    // operator[] creates an empty set for an item not praised before. Type "002" and item "15"
    // share the key "002/15"; praisers() must build its key the same way.
    QSet<QString> &users = m_praise[type + QLatin1Char('/') + itemId];
    // A set makes repeats harmless: praising twice counts once, and withdrawing praise never given
    // changes nothing for the readers.
    if (on)
        users.insert(bareUserId(userId));
    else
        users.remove(bareUserId(userId));
}

QSet<QString> DataStore::praisers(const QString &type, const QString &itemId) const
{
    std::lock_guard lock(m_mutex);
    return m_praise.value(type + QLatin1Char('/') + itemId);
}

void DataStore::recordSms(const QString &phone, const QString &text)
{
    std::lock_guard lock(m_mutex);
    m_lastSms.insert(phone, text);
}

QString DataStore::lastSmsText(const QString &phone) const
{
    std::lock_guard lock(m_mutex);
    return m_lastSms.value(phone);
}

// Takes no lock of its own, since lastSmsText() does and the mutex cannot be locked twice by one
// thread.
QString DataStore::lastSmsCode(const QString &phone) const
{
    // The code is the first run of digits in the message, as a person reads it.
    const QString text = lastSmsText(phone);
    QString code;
    for (const QChar c : text) {
        // isDigit() also accepts digits of other scripts; the limit of 128 leaves only 0 to 9.
        // From "Code 042137, valid 30 minutes" the loop collects "042137" and stops at the comma,
        // so the 30 is not added. A text without digits gives an empty string.
        if (c.isDigit() && c.unicode() < 128)
            code += c;
        else if (!code.isEmpty())
            break;
    }
    return code;
}

DataStore::Secret DataStore::makeSecret(const QString &password)
{
    Secret secret;
    secret.salt.resize(16);
    // Four 32-bit values fill exactly the 16 bytes reserved above; the size and the count must
    // change together, or the fill would run past the buffer or leave bytes unset.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(secret.salt.data()), 4);
    secret.hash = QCryptographicHash::hash(secret.salt + password.toUtf8(), QCryptographicHash::Sha256);
    return secret;
}

bool DataStore::matches(const Secret &secret, const QString &password)
{
    // Must join salt and UTF-8 password in the same order as makeSecret(), or no password would
    // match.
    return sameBytes(QCryptographicHash::hash(secret.salt + password.toUtf8(), QCryptographicHash::Sha256), secret.hash);
}

bool DataStore::sameBytes(const QByteArray &a, const QByteArray &b)
{
    // A length difference sets diff to 1 at once, and OR never clears a bit again, so the loop can
    // stop at the shorter length without reporting a prefix as equal. Bytes 0x41 and 0x43, for
    // example, add 0x02 to diff.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (int i = 0; i < a.size() && i < b.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace devserver
