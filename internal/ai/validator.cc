// Validation of the findings. The source excerpt is ordered by the number of
// findings per file, so that when the budget runs out the files the model most
// needs are the ones it sees.
#include "internal/ai/validator.h"

#include <re2/re2.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>

#include "internal/ai/validation_prompt.h"
#include "internal/base/fs.h"
#include "internal/base/strings.h"
#include "internal/base/text_template.h"

namespace corvantis::ai {
namespace {

using nlohmann::json;

// Has the model judge findings against the source code and returns those that survive. Validate
// sends a limited number of findings in batches, asks for pattern suggestions on the survivors,
// then appends the findings that were never judged. Each batch gets its own prompt, with an
// excerpt fitted to a token budget, and its reply is matched back to the batch by position. A
// failed validation request fails the whole run, but a reply that cannot be read keeps its batch,
// so garbled output never drops a finding.
constexpr int64_t kFileOverheadTokens = 30;

// One file that could go into the excerpt, with its sort key and estimated cost. Its text is not
// copied, so the sources must outlive the entry.
struct sourceEntry {
  std::string filePath;
  std::string className;
  std::string_view content;  // into the sources map
  int64_t tokens = 0;
  int64_t violationCount = 0;
};

// Decodes text as JSON; nothing when it does not parse.
std::optional<json> decode(std::string_view text) {
  // The last argument turns exceptions off; malformed text then gives a discarded value, tested
  // next.
  json value = json::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

// A list of strings; null reads as empty, any other shape as nothing.
std::optional<std::vector<std::string>> stringList(const json& object, std::string_view key) {
  std::vector<std::string> out;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return out;
  if (!it->is_array()) return std::nullopt;
  for (const json& item : *it) {
    if (item.is_null()) {
      // Kept as an empty string, which parseViolationID turns into -1 and the range check then
      // drops.
      out.emplace_back();
    } else if (item.is_string()) {
      out.push_back(item.get<std::string>());
    } else {
      return std::nullopt;
    }
  }
  return out;
}

// A string member of an object; null or missing reads as empty.
std::optional<std::string> stringMember(const json& object, std::string_view key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::string();
  if (!it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

// Prefers a fenced json block, otherwise takes everything from the first opening brace to the last
// closing one. The result is only a candidate: whether it parses is for the caller to find out.
std::optional<std::string> findJSONText(std::string_view reply) {
  // Compiled once, on the first call. The lazy group ends at the first closing fence, and (?s)
  // lets it run across line breaks.
  static const RE2 fence = [] {
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);  // any bytes, as they come
    return RE2("(?s)```json\\s*(.+?)\\s*```", options);
  }();
  re2::StringPiece body;
  if (RE2::PartialMatch(re2::StringPiece(reply.data(), reply.size()), fence, &body)) {
    // The match points into reply, so it is copied out before returning.
    return std::string(body.data(), body.size());
  }
  // Drops prose on either side: from 'Sure: {"a":{}} ok' this keeps '{"a":{}}'.
  auto first = reply.find('{');
  auto last = reply.rfind('}');
  if (first != std::string_view::npos && last != std::string_view::npos && first < last) {
    return std::string(reply.substr(first, last - first + 1));
  }
  return std::nullopt;
}

// A review limit of 0 is raised to 1, so a run with findings has at least one judged.
Validator::Validator(const Client& provider, const ast::Project& analysed, const SourceTexts& texts,
                     std::string diagram, const std::map<std::string, model::ClassStats>& stats,
                     size_t reviewed)
    : client(provider),
      project(analysed),
      sources(texts),
      classDiagram(std::move(diagram)),
      classStats(stats),
      maxReviewed(std::max<size_t>(reviewed, 1)) {}

Result<ValidationResult> Validator::Validate(const std::vector<model::Violation>& violations,
                                             const std::vector<ast::Relation>& relations) const {
  ValidationResult result;
  result.AIModel = client.Name();
  if (violations.empty()) return result;

  // Only the front of the list is judged, so the caller's order decides what the model sees. With
  // a limit of 50 and 120 findings, 50 are sent and the other 70 are appended later as they came.
  result.Reviewed = std::min(violations.size(), maxReviewed);
  const auto unjudged = violations.begin() + static_cast<std::ptrdiff_t>(result.Reviewed);
  auto kept = validateViolations({violations.begin(), unjudged}, &result.Judged);
  if (!kept) return std::unexpected(kept.error());

  // Suggestions rest on what the model confirmed, never on unjudged findings.
  // A failed suggestion request costs the suggestions only.
  auto suggestions = suggestPatterns(*kept, relations);
  if (suggestions) result.PatternSuggestions = std::move(*suggestions);
  // Moved only now, because the suggestion request above still reads the kept findings.
  result.Violations = std::move(*kept);
  result.Violations.insert(result.Violations.end(), unjudged, violations.end());
  return result;
}

// Keeps the input order within and across batches. An empty list sends no request and returns an
// empty result.
Result<std::vector<model::Violation>> Validator::validateViolations(
    const std::vector<model::Violation>& violations, Verdicts* verdicts) const {
  // IDs are numbered from V1 in every request, so each reply is read against
  // its own batch.
  std::vector<model::Violation> kept;
  Verdicts tally;
  for (size_t first = 0; first < violations.size(); first += kBatchSize) {
    const size_t last = std::min(violations.size(), first + kBatchSize);
    std::vector<model::Violation> batch(violations.begin() + static_cast<std::ptrdiff_t>(first),
                                        violations.begin() + static_cast<std::ptrdiff_t>(last));
    auto reply = client.Chat(buildValidationPrompt(batch));
    // Gives up the findings kept from earlier batches too: the caller gets a full result or an
    // error.
    if (!reply) return std::unexpected(reply.error());
    Verdicts said;
    for (model::Violation& v : parseValidationResponse(*reply, batch, &said)) kept.push_back(std::move(v));
    tally += said;
  }
  // Nothing is counted for a review that failed part way.
  if (verdicts != nullptr) *verdicts += tally;
  return kept;
}

// Builds the excerpt in three steps: count findings per file, sort files by that count, then write
// them until the budget is spent. The budget is in tokens, estimated at four bytes each.
std::string Validator::collectSourceCode(const std::vector<model::Violation>& violations,
                                         int64_t budget) const {
  std::map<std::string_view, int64_t> perClass;
  for (const auto& v : violations) ++perClass[v.Class];

  // A file is headed by its top-level types, while the findings of the types
  // nested in them, named Outer.Inner, count for the file as well.
  std::map<std::string, std::vector<std::string>> classesByFile;
  std::map<std::string, int64_t> nestedCount;
  // A lambda cannot name itself, so it is passed in as self to recurse. The explicit return type
  // is needed because the call to self comes before one could be deduced.
  auto countNested = [&](auto& self, const ast::TypeDecl& type, const std::string& file) -> void {
    for (const auto& inner : type.InnerTypes) {
      if (auto it = perClass.find(inner->QualifiedName()); it != perClass.end())
        nestedCount[file] += it->second;
      self(self, *inner, file);
    }
  };
  for (const auto& unit : project.Units) {
    for (const auto& type : unit->Types) {
      // Must be spelled as the findings spell Class, or the lookup in perClass misses and the file
      // sinks in the order. A unit without a package uses the bare type name.
      std::string name = unit->Package.empty() ? type->Name : unit->Package + "." + type->Name;
      classesByFile[unit->File].push_back(std::move(name));
      countNested(countNested, *type, unit->File);
    }
  }

  std::vector<sourceEntry> entries;
  for (auto& [path, classes] : classesByFile) {
    auto content = sources.find(path);
    // Files without source text are passed over here and so do not count in the omitted-files note
    // either.
    if (content == sources.end()) continue;
    sourceEntry entry;
    entry.filePath = path;
    entry.violationCount = nestedCount[path];
    for (const auto& name : classes) {
      if (!entry.className.empty()) entry.className += ", ";
      entry.className += name;
      if (auto it = perClass.find(name); it != perClass.end()) entry.violationCount += it->second;
    }
    entry.tokens = static_cast<int64_t>(content->second.size() / 4);
    entry.content = content->second;
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end(), [](const sourceEntry& a, const sourceEntry& b) {
    // Paths are unique map keys, so breaking ties by path gives a total order and the same
    // findings always give the same prompt.
    if (a.violationCount != b.violationCount) return a.violationCount > b.violationCount;
    return a.filePath < b.filePath;
  });

  std::string out;
  auto writeFile = [&](const sourceEntry& entry, std::string_view content, bool truncated) {
    out += "--- File: ";
    // Only the base name is shown; the class names beside it tell apart files that share one.
    out += base::BaseName(entry.filePath);
    out += " (" + entry.className + ") ---\n";
    out += content;
    if (truncated) out += "\n// ... [TRUNCATED due to context limit]\n";
    out += "\n\n";
  };
  int64_t total = 0;
  size_t included = 0;
  for (const auto& entry : entries) {
    int64_t cost = entry.tokens + kFileOverheadTokens;
    // Stops at the first file that does not fit, rather than trying smaller ones further down.
    // With a budget of 1000, files costing 630 and 530 come to 1160, so only the first is written.
    if (total + cost > budget) {
      if (included == 0 && budget > kFileOverheadTokens) {
        // When even the top file is too big, its beginning is sent instead of nothing. A budget of
        // 2000 leaves 1970 tokens after the overhead, so 7880 bytes of text.
        auto limit = static_cast<size_t>(4 * (budget - kFileOverheadTokens));
        bool cut = entry.content.size() > limit;
        writeFile(entry, std::string_view(entry.content).substr(0, cut ? limit : entry.content.size()), cut);
        ++included;
      }
      break;
    }
    writeFile(entry, entry.content, false);
    total += cost;
    ++included;
  }
  // A file that was cut short counts as included, not as omitted.
  if (included < entries.size()) {
    out += "// NOTE: " + std::to_string(entries.size() - included) +
           " additional file(s) omitted due to context window limits.\n";
  }
  return out;
}

std::string Validator::buildValidationPrompt(const std::vector<model::Violation>& violations) const {
  json items = json::array();
  for (size_t i = 0; i < violations.size(); ++i) {
    const auto& v = violations[i];
    // Numbers start at 1 within the batch, and parseViolationID takes the 1 off again; the two
    // must change together.
    items.push_back({{"number", i + 1},
                     {"type", ToString(v.Type)},
                     {"class", v.Class},
                     {"method", v.Method},
                     {"message", v.Message},
                     {"severity", ToString(v.Severity)}});
  }
  // The remaining 0.4 is left for the instructions, the findings and the answer, none of which are
  // measured here.
  auto budget = static_cast<int64_t>(static_cast<double>(client.MaxContextTokens()) * 0.6);
  return base::RenderText(kValidationPromptTemplate, {{"source", collectSourceCode(violations, budget)},
                                                      {"violations", std::move(items)}});
}

// Sorts the sent findings by what the reply says of them. A rejection outweighs a confirmation of
// the same finding, and the fate of one not mentioned depends on whether anything was confirmed.
std::vector<model::Violation> Validator::parseValidationResponse(const std::string& reply,
                                                                 const std::vector<model::Violation>& sent,
                                                                 Verdicts* verdicts) const {
  // A reply that cannot be read says nothing of any finding, and keeps them all.
  auto unread = [&] {
    if (verdicts != nullptr) *verdicts += Verdicts{0, 0, sent.size(), sent.size()};
    return sent;
  };
  auto text = findJSONText(reply);
  if (!text) return unread();
  auto value = decode(*text);
  if (!value || !value->is_object()) return unread();

  auto confirmedIDs = stringList(*value, "confirmed");
  if (!confirmedIDs) return unread();
  std::vector<std::string> rejectedIDs;
  if (auto it = value->find("false_positives"); it != value->end() && !it->is_null()) {
    if (!it->is_array()) return unread();
    for (const json& item : *it) {
      if (item.is_null()) {
        rejectedIDs.emplace_back();
        continue;
      }
      if (!item.is_object()) return unread();
      auto id = stringMember(item, "id");
      // The reason is not kept, but one that is neither a string nor null marks the reply as
      // malformed.
      if (!id || !stringMember(item, "reason")) return unread();
      rejectedIDs.push_back(std::move(*id));
    }
  }

  // Turns IDs into positions in the batch. The set absorbs duplicates, and IDs outside the batch
  // vanish: with three findings sent, V0 and V4 are both ignored.
  auto positions = [&](const std::vector<std::string>& ids) {
    std::set<int64_t> out;
    for (const auto& id : ids) {
      int64_t pos = parseViolationID(id);
      if (pos >= 0 && pos < static_cast<int64_t>(sent.size())) out.insert(pos);
    }
    return out;
  };
  std::set<int64_t> confirmed = positions(*confirmedIDs);
  std::set<int64_t> rejected = positions(rejectedIDs);

  std::vector<model::Violation> kept;
  Verdicts said;
  for (size_t i = 0; i < sent.size(); ++i) {
    auto pos = static_cast<int64_t>(i);
    if (rejected.contains(pos)) {
      ++said.Rejected;
      continue;
    }
    if (confirmed.contains(pos)) {
      ++said.Confirmed;
    } else {
      ++said.Unmentioned;
      // Once something is confirmed, silence counts as rejection. Of three findings, confirming V1
      // and rejecting V2 drops V3 as well; rejecting V2 alone keeps V1 and V3. The test uses valid
      // positions, so a confirmed list holding only unknown IDs counts as empty.
      if (!confirmed.empty()) continue;
      ++said.UnmentionedKept;
    }
    kept.push_back(sent[i]);
  }
  if (verdicts != nullptr) *verdicts += said;
  return kept;
}

// A counter added to Verdicts must be added here too, or the totals over the batches will miss it.
Verdicts& Verdicts::operator+=(const Verdicts& other) {
  Confirmed += other.Confirmed;
  Rejected += other.Rejected;
  Unmentioned += other.Unmentioned;
  UnmentionedKept += other.UnmentionedKept;
  return *this;
}

// Reads the leading number after an optional V or v and returns it counted from 0. "V3", "v3", "3"
// and "V3: long method" all give 2, while an empty ID, "x" and "V0" give -1.
int64_t parseViolationID(std::string_view id) {
  if (id.starts_with('V')) id.remove_prefix(1);
  if (id.starts_with('v')) id.remove_prefix(1);
  int64_t n = 0;
  for (char c : id) {
    if (c < '0' || c > '9') break;
    // Numbers past any real position saturate; they are ignored as out of range.
    if (n > std::numeric_limits<int64_t>::max() / 10 - 1) return std::numeric_limits<int64_t>::max();
    n = n * 10 + (c - '0');
  }
  return n - 1;
}

}  // namespace corvantis::ai
