#pragma once
// Secrets the program must send on (SMTP, SMS and proxy passwords) are kept encrypted with
// AES-256-GCM. The key belongs to the database, not to one desk: it is the file "Dados.key"
// beside the file "Dados.mdb" leads to (a link followed to its file, so that desks reaching one
// database by different names share one key), made with the database, readable by its owner and
// the office's group (mode 0640), and never put into the database or its backups. So every desk
// of a database reads the same secrets, and the database or a backup alone reveals none of them.
#include <QString>
#include <QStringList>

#include <functional>

namespace secrets {

// Stored form of a secret ("" stays ""), sealed with the database's key; "" when the key file
// cannot be read (the caller tells the user: nothing is stored in clear, and no other key is
// made in its place).
QString encrypt(const QString& text);
// The secret back from its stored form. A value that was never encrypted comes back as it
// is; a value sealed before the key moved where it is opens with the key an earlier version
// kept beside the name this desk gives the database (a link to a file elsewhere) or beside this
// desk's configuration; a value that cannot be decrypted (key missing or unreadable, other key,
// altered) comes back empty.
QString decrypt(const QString& stored);
// True when the text is in the stored (encrypted) form.
bool isEncrypted(const QString& stored);
// True when decrypt() gives the secret back: a plain or empty value, or a sealed one this desk
// can open.
bool opens(const QString& stored);

// The key file of a database file: "Dados.key" in the folder of the file its name leads to (its
// links followed as the system follows them).
QString keyFileOf(const QString& databaseFile);
// The key file of the database the program has open (empty when none is open).
QString keyFile();

// Makes the key of a new database. False when it cannot be written or one is already there.
// The key is written whole under a hidden work file beside its name, which it takes only when
// no key stands there; `written` hears when it is whole and not yet named (the tests stop there).
bool createKey(const QString& databaseFile, const std::function<void()>& written = {});
// Removes what makings of the database's key that did not end (killed, a power cut) left beside
// it: work files that hold key material. A making still running keeps its own. Every making of a
// key and every start does it too.
void removeKeyLeftovers(const QString& databaseFile);

// What the start found of the open database's key.
enum class KeyState {
    Ready,      // the key file was there and reads
    Created,    // none was there and no secret was sealed yet: a new key was made
    TakenOver,  // none was there: a key an earlier version kept for this desk (beside the name the desk
                // gives the database, or beside the configuration) became it
    Missing,    // none is there and sealed secrets exist that no key at hand opens: nothing was made
    Unreadable, // the file is there but this desk cannot read it (permissions)
    Damaged     // the file is there but holds no key (not a plain file, not a key's size): left as it is
};
// At start, with the sealed values the database holds: uses the key there is, or takes over
// an earlier key of this desk (the one beside the name it gives the database first, then the one
// beside the configuration) when it opens every one of those values, or makes a new one when the
// database holds none. Never makes a key while sealed values exist that it
// would leave unreadable.
KeyState prepareKey(const QStringList& storedSecrets);

// The message for a desk that cannot open some of these stored values, naming the key file
// (missing, unreadable, damaged, or holding another key); empty when every one of them opens.
QString unopenedMessage(const QStringList& stored);

// Why no secret can be sealed at this desk now, naming the key file (missing, unreadable,
// damaged, or not there when the program started): the end of a sentence, without its full stop.
QString keyProblem();

} // namespace secrets
