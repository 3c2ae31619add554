/*
 * Keeps the ad service's catalogue, its views and a few named notes in SQL tables. Each method
 * borrows a connection from the shared storage for its statements and passes values as parameters,
 * never inside the SQL text. A view is one row that fills up over time: it is inserted when
 * served, then gets its impression, completion and redemption times, where NULL means not yet. The
 * conditional updates that set those times make each step count once, and their results tell the
 * caller whether the step was new.
 */
#include "server/ads/AdStore.h"

#include <nlohmann/json.hpp>

namespace server::ads {

using storage::SqlConnection;
using storage::SqlRow;

namespace {

// The list goes into one text column as a JSON array, which keeps the frame order.
std::string picturesText(const std::vector<std::string>& pictures) { return nlohmann::json(pictures).dump(); }

// Text that is no JSON array gives an empty list and entries that are not strings are skipped, so
// a damaged row does not throw here.
std::vector<std::string> picturesOf(const std::string& text) {
  const auto parsed = nlohmann::json::parse(text, nullptr, false);
  std::vector<std::string> result;
  if (!parsed.is_array()) return result;
  for (const auto& item : parsed)
    if (item.is_string()) result.push_back(item.get<std::string>());
  return result;
}

// creativeOf reads these by position, so a change of order or number must be made there and in
// nextCreative's own list as well.
constexpr const char* kCreativeColumns = "id, network, kind, name, pictures, click_url, duration_ms";

AdCreative creativeOf(const SqlRow& row) {
  return AdCreative{row.integer(0),          row.text(1), row.text(2),   row.text(3),
                    picturesOf(row.text(4)), row.text(5), row.integer(6)};
}

// Keeps "not yet" apart from a time of 0.
std::optional<Millis> optionalMillis(const SqlRow& row, std::size_t column) {
  if (row.isNull(column)) return std::nullopt;
  return row.integer(column);
}

}  // namespace

// The id in the passed creative is ignored; the database assigns one and RETURNING brings it back.
std::int64_t AdStore::addCreative(const AdCreative& c, Millis now) {
  return mStorage->withConnection([&](SqlConnection& db) {
    const auto rows = db.query(
        "INSERT INTO ad_creatives (network, kind, name, pictures, click_url, duration_ms, created_at) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id",
        {c.network, c.kind, c.name, picturesText(c.pictures), c.clickUrl, c.durationMs, now});
    return rows.empty() ? std::int64_t{0} : rows.front().integer(0);
  });
}

bool AdStore::removeCreative(std::int64_t id) {
  return mStorage->withConnection([&](SqlConnection& db) {
    // RETURNING yields a row for each one deleted, so an empty result means that the id was
    // unknown.
    return !db.query("DELETE FROM ad_creatives WHERE id = $1 RETURNING id", {id}).empty();
  });
}

std::vector<AdCreative> AdStore::creatives() {
  return mStorage->withConnection([&](SqlConnection& db) {
    std::vector<AdCreative> result;
    for (const auto& row : db.query(std::string("SELECT ") + kCreativeColumns + " FROM ad_creatives ORDER BY id"))
      result.push_back(creativeOf(row));
    return result;
  });
}

std::optional<AdCreative> AdStore::creative(std::int64_t id) {
  // The return type is written out because nullopt and a creative would otherwise deduce different
  // types.
  return mStorage->withConnection([&](SqlConnection& db) -> std::optional<AdCreative> {
    const auto rows = db.query(std::string("SELECT ") + kCreativeColumns + " FROM ad_creatives WHERE id = $1", {id});
    if (rows.empty()) return std::nullopt;
    return creativeOf(rows.front());
  });
}

// Inserts or changes in one statement. created_at is not in the update, so a changed unit keeps
// its first creation time.
void AdStore::putUnit(const AdUnit& unit, Millis now) {
  mStorage->withConnection([&](SqlConnection& db) {
    db.query(
        "INSERT INTO ad_units (id, network, kind, created_at) VALUES ($1, $2, $3, $4) "
        "ON CONFLICT (id) DO UPDATE SET network = excluded.network, kind = excluded.kind",
        {unit.id, unit.network, unit.kind, now});
  });
}

bool AdStore::removeUnit(const std::string& id) {
  return mStorage->withConnection(
      [&](SqlConnection& db) { return !db.query("DELETE FROM ad_units WHERE id = $1 RETURNING id", {id}).empty(); });
}

std::vector<AdUnit> AdStore::units() {
  return mStorage->withConnection([&](SqlConnection& db) {
    std::vector<AdUnit> result;
    for (const auto& row : db.query("SELECT id, network, kind FROM ad_units ORDER BY id"))
      result.push_back(AdUnit{row.text(0), row.text(1), row.text(2)});
    return result;
  });
}

std::optional<AdUnit> AdStore::unit(const std::string& id) {
  return mStorage->withConnection([&](SqlConnection& db) -> std::optional<AdUnit> {
    const auto rows = db.query("SELECT id, network, kind FROM ad_units WHERE id = $1", {id});
    if (rows.empty()) return std::nullopt;
    return AdUnit{rows.front().text(0), rows.front().text(1), rows.front().text(2)};
  });
}

// Picks the creative with the fewest views, the lowest id on a tie. With 2, 1 and 1 views for ids
// 1, 2 and 3, id 2 is next, then 3, then 1. Views are counted whether or not they were shown, and
// a new creative is chosen until it has caught up.
std::optional<AdCreative> AdStore::nextCreative(const std::string& network, const std::string& kind) {
  return mStorage->withConnection([&](SqlConnection& db) -> std::optional<AdCreative> {
    const auto rows = db.query(
        "SELECT c.id, c.network, c.kind, c.name, c.pictures, c.click_url, c.duration_ms FROM ad_creatives c "
        "WHERE c.network = $1 AND c.kind = $2 "
        "ORDER BY (SELECT COUNT(*) FROM ad_views v WHERE v.creative_id = c.id), c.id LIMIT 1",
        {network, kind});
    if (rows.empty()) return std::nullopt;
    return creativeOf(rows.front());
  });
}

void AdStore::addView(const AdView& v) {
  mStorage->withConnection([&](SqlConnection& db) {
    // The columns left out rely on the table's defaults: the three times must start as NULL for
    // the updates below, and clicks must start as a number, since NULL + 1 stays NULL.
    db.query(
        "INSERT INTO ad_views (id, unit_id, creative_id, network, kind, duration_ms, served_at) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7)",
        {v.id, v.unitId, v.creativeId, v.network, v.kind, v.durationMs, v.servedAt});
  });
}

std::optional<AdView> AdStore::view(const std::string& id) {
  return mStorage->withConnection([&](SqlConnection& db) -> std::optional<AdView> {
    const auto rows = db.query(
        "SELECT id, unit_id, creative_id, network, kind, duration_ms, served_at, impression_at, clicks, "
        "completed_at, redeemed_at FROM ad_views WHERE id = $1",
        {id});
    if (rows.empty()) return std::nullopt;
    const SqlRow& r = rows.front();
    // Filled by position, so the SELECT's columns and AdView's fields must keep the same order.
    return AdView{r.text(0),
                  r.text(1),
                  r.integer(2),
                  r.text(3),
                  r.text(4),
                  r.integer(5),
                  r.integer(6),
                  optionalMillis(r, 7),
                  r.integer(8),
                  optionalMillis(r, 9),
                  optionalMillis(r, 10)};
  });
}

// Only the first call sets the time. The second query then asks whether the view exists at all, so
// a repeated impression is still true and only an unknown id is false.
bool AdStore::recordImpression(const std::string& id, Millis now) {
  return mStorage->withConnection([&](SqlConnection& db) {
    db.query("UPDATE ad_views SET impression_at = $1 WHERE id = $2 AND impression_at IS NULL", {now, id});
    return !db.query("SELECT id FROM ad_views WHERE id = $1", {id}).empty();
  });
}

// Counts every click and does not look at the impression; AdService::click checks that first.
bool AdStore::recordClick(const std::string& id) {
  return mStorage->withConnection([&](SqlConnection& db) {
    return !db.query("UPDATE ad_views SET clicks = clicks + 1 WHERE id = $1 RETURNING id", {id}).empty();
  });
}

// The test and the write are one statement, so of two reports for a view only one gets a row back.
// False means completed before or unknown.
bool AdStore::recordCompletion(const std::string& id, Millis now) {
  return mStorage->withConnection([&](SqlConnection& db) {
    return !db.query("UPDATE ad_views SET completed_at = $1 WHERE id = $2 AND completed_at IS NULL RETURNING id",
                     {now, id})
                .empty();
  });
}

// Works like recordCompletion, but also needs the completion, so a view cannot be redeemed ahead
// of it.
bool AdStore::recordRedemption(const std::string& id, Millis now) {
  return mStorage->withConnection([&](SqlConnection& db) {
    return !db.query(
                  "UPDATE ad_views SET redeemed_at = $1 WHERE id = $2 AND completed_at IS NOT NULL "
                  "AND redeemed_at IS NULL RETURNING id",
                  {now, id})
                .empty();
  });
}

// COUNT over a column skips NULLs, so each time column counts the views that got that far: three
// served and two shown give 3 and 2. Clicks are summed, so they can exceed the impressions.
std::vector<CreativeCounts> AdStore::counts() {
  return mStorage->withConnection([&](SqlConnection& db) {
    std::vector<CreativeCounts> result;
    // The CAST is there because a database such as PostgreSQL widens the sum of big integers to
    // another type, while the row is read as an integer.
    for (const auto& row : db.query("SELECT creative_id, COUNT(*), COUNT(impression_at), CAST(COALESCE(SUM(clicks), 0) "
                                    "AS BIGINT), COUNT(completed_at), "
                                    "COUNT(redeemed_at) FROM ad_views GROUP BY creative_id ORDER BY creative_id")) {
      result.push_back(CreativeCounts{row.integer(0), row.integer(1), row.integer(2), row.integer(3), row.integer(4),
                                      row.integer(5)});
    }
    return result;
  });
}

// Nothing means the name was never set, which differs from an empty value;
// importHouseCatalogueOnce depends on that.
std::optional<std::string> AdStore::meta(const std::string& name) {
  return mStorage->withConnection([&](SqlConnection& db) -> std::optional<std::string> {
    const auto rows = db.query("SELECT value FROM ad_meta WHERE name = $1", {name});
    if (rows.empty()) return std::nullopt;
    return rows.front().text(0);
  });
}

// Setting a name again replaces its value.
void AdStore::setMeta(const std::string& name, const std::string& value) {
  mStorage->withConnection([&](SqlConnection& db) {
    db.query(
        "INSERT INTO ad_meta (name, value) VALUES ($1, $2) ON CONFLICT (name) DO UPDATE SET value = excluded.value",
        {name, value});
  });
}

}  // namespace server::ads
