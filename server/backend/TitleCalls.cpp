// Title data, title news and analytics events.
#include "server/backend/BackendService.h"
#include "server/backend/TextRules.h"

namespace server::backend {

using nlohmann::json;

namespace {

// Counts the members at the top of the body. Nested objects and arrays are refused below, so this
// bounds every value in an event.
constexpr std::size_t kMaxEventBodyEntries = 20;

}  // namespace

Reply BackendService::titleData(const Call& call) {
  RequestFields fields(call.body);
  const auto keys = fields.textList("keys", 100, 256);
  if (!fields.ok()) return fields.error();
  const auto all = mStorage->titleData();
  // With no list of keys the caller gets the whole table. A list that is there but empty gets an
  // empty object instead.
  if (!keys) return json{{"data", all}};
  json data = json::object();
  for (const auto& key : *keys) {
    // A key without data is left out of the answer, not reported as an error. A key asked for
    // twice just sets the same member again.
    if (const auto found = all.find(key); found != all.end()) data[key] = found->second;
  }
  return json{{"data", data}};
}

Reply BackendService::titleNews(const Call& call) {
  RequestFields fields(call.body);
  const auto count = fields.integer("count", false, 1, 100);
  if (!fields.ok()) return fields.error();
  json news = json::array();
  for (const auto& item : mStorage->latestNews(count.value_or(10))) {
    news.push_back({{"newsId", item.id}, {"timestamp", item.created}, {"title", item.title}, {"body", item.body}});
  }
  return json{{"news", news}};
}

// Faults are gathered in `fields` and checked once, before anything is stored. The name is read as
// required, so it may be dereferenced after that check.
Reply BackendService::writeEvent(const Call& call) {
  RequestFields fields(call.body);
  const auto name = fields.text("eventName", true, 64);
  if (name && !isValidKey(*name, 64)) fields.reject("eventName", "must be 1 to 64 of A-Z a-z 0-9 _ . -");
  const auto* body = fields.object("body", false);
  if (body) {
    if (body->size() > kMaxEventBodyEntries) {
      fields.reject("body", "holds at most " + std::to_string(kMaxEventBodyEntries) + " entries");
    }
    for (const auto& [key, value] : body->items()) {
      if (!value.is_string() && !value.is_boolean() && !value.is_number()) {
        fields.reject("body", "value of \"" + key.substr(0, 80) + "\" must be a string, boolean or number");
      }
    }
  }
  if (!fields.ok()) return fields.error();
  // An event sent without a body is stored as the JSON text null. The size is taken from this
  // re-written text, so spacing between the members of the request does not count.
  const std::string stored = body ? body->dump() : "null";
  if (stored.size() > mLimits.maxEventBodyBytes) {
    return invalidField("body", "is longer than " + std::to_string(mLimits.maxEventBodyBytes) + " bytes");
  }
  mStorage->addEvent(call.accountId, *name, stored, mClock->nowMillis());
  return json::object();
}

}  // namespace server::backend
