// The social-network stand-in's tables in SqlStorage.
#include "server/storage/SqlStorage.h"

namespace server::storage {

// There is no ON CONFLICT clause, so a uniqueness violation surfaces as StorageConflict instead of
// overwriting the identity.
void SqlStorage::createSocialIdentity(const SocialIdentity& identity, const std::string& loginCodeHash) {
  const Lease db = lease();
  db->query(
      "INSERT INTO social_identities (id, name, picture_url, login_code_hash) "
      "VALUES ($1, $2, $3, $4)",
      {identity.id, identity.name, identity.pictureUrl, loginCodeHash});
}

// The login code hash is deliberately not among the columns here; socialLoginCodeHash() is the way
// to read it.
std::optional<SocialIdentity> SqlStorage::socialIdentity(const std::string& id) {
  const Lease db = lease();
  const auto rows = db->query("SELECT id, name, picture_url FROM social_identities WHERE id = $1", {id});
  if (rows.empty()) return std::nullopt;
  return SocialIdentity{rows.front().text(0), rows.front().text(1), rows.front().text(2)};
}

std::optional<std::string> SqlStorage::socialLoginCodeHash(const std::string& id) {
  const Lease db = lease();
  const auto rows = db->query("SELECT login_code_hash FROM social_identities WHERE id = $1", {id});
  if (rows.empty()) return std::nullopt;
  return rows.front().text(0);
}

// Friendship is mutual and kept as two rows: linking A and B stores (A, B) and (B, A). That lets
// socialFriends() search by identity_id alone. The transaction keeps a failure between the inserts
// from leaving a one-sided friendship, and repeating the call adds nothing.
void SqlStorage::addSocialFriendship(const std::string& first, const std::string& second) {
  const Lease db = lease();
  SqlTransaction transaction(*db);
  static const std::string sql =
      "INSERT INTO social_friendships (identity_id, friend_id) VALUES ($1, $2) "
      "ON CONFLICT DO NOTHING";
  db->query(sql, {first, second});
  db->query(sql, {second, first});
  transaction.commit();
}

std::vector<SocialIdentity> SqlStorage::socialFriends(const std::string& id) {
  const Lease db = lease();
  std::vector<SocialIdentity> result;
  for (const auto& row :
       db->query("SELECT i.id, i.name, i.picture_url FROM social_friendships f "
                 "JOIN social_identities i ON i.id = f.friend_id WHERE f.identity_id = $1 ORDER BY i.id",
                 {id})) {
    result.push_back(SocialIdentity{row.text(0), row.text(1), row.text(2)});
  }
  return result;
}

// The expiry is a point in time on the same clock as the `now` given to socialTokenIdentity(), not
// a duration.
void SqlStorage::addSocialToken(const std::string& tokenHash, const std::string& identityId, Millis expires) {
  const Lease db = lease();
  db->query("INSERT INTO social_tokens (token_hash, identity_id, expires_at) VALUES ($1, $2, $3)",
            {tokenHash, identityId, expires});
}

// The comparison is strict: a token that expires at 5000 works at 4999 and no longer at 5000.
// Unknown and expired tokens both give nullopt, so the caller cannot tell them apart. An expired
// row is ignored here, not deleted.
std::optional<std::string> SqlStorage::socialTokenIdentity(const std::string& tokenHash, Millis now) {
  const Lease db = lease();
  const auto rows =
      db->query("SELECT identity_id FROM social_tokens WHERE token_hash = $1 AND expires_at > $2", {tokenHash, now});
  if (rows.empty()) return std::nullopt;
  return rows.front().text(0);
}

// The id in the record is ignored, as the INSERT does not name that column; socialRecords()
// returns the one the table holds.
void SqlStorage::addSocialRecord(const SocialRecord& record) {
  const Lease db = lease();
  db->query("INSERT INTO social_records (identity_id, kind, body, created_at) VALUES ($1, $2, $3, $4)",
            {record.identityId, record.kind, record.body, record.created});
}

// No kind means records of every kind, whereas an empty string is a real filter that matches only
// an empty kind. Ordering by id keeps repeated reads in the same order, and there is no limit on
// the number returned.
std::vector<SocialRecord> SqlStorage::socialRecords(const std::optional<std::string>& kind) {
  const Lease db = lease();
  const auto rows = kind ? db->query(
                               "SELECT id, identity_id, kind, body, created_at FROM social_records "
                               "WHERE kind = $1 ORDER BY id",
                               {*kind})
                         : db->query("SELECT id, identity_id, kind, body, created_at FROM social_records ORDER BY id");
  std::vector<SocialRecord> result;
  for (const auto& row : rows) {
    result.push_back(SocialRecord{row.integer(0), row.text(1), row.text(2), row.text(3), row.integer(4)});
  }
  return result;
}

}  // namespace server::storage
