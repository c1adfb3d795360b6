/*
 * Locates secret arguments in one left-to-right scan that tracks quotes, and hands back positions
 * rather than text. Stripping, testing and refilling a line all work from those positions, so they
 * agree on what counts as secret. The positions ascend without overlap, which lets the rebuilding
 * functions copy the gaps between them with a single cursor.
 */
#include "common/text/ModemCommands.h"

#include <map>
#include <string>

namespace {

constexpr std::u16string_view kSecretCommands[] = {u"+CPIN", u"+CPWD", u"+CLCK", u"+CGAUTH", u"+CACM",
                                                   u"+CAMM", u"+CPUC",  u"+CSIM", u"+CRSM"};

// Matches by prefix, so "+CPIN2" counts through "+CPIN".
bool IsSecretCommand(std::u16string_view name) {
  for (std::u16string_view secret : kSecretCommands)
    if (name.starts_with(secret)) return true;
  return false;
}

bool IsNameCharacter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'); }

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

}  // namespace

std::vector<ModemSecretArgument> FindModemSecretArguments(std::u16string_view line) {
  std::vector<ModemSecretArgument> found;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == u'"') quoted = !quoted;
    if (!quoted && line[i] == u'+') {
      std::u16string name(1, u'+');
      std::size_t end = i + 1;
      for (; end < line.size() && IsNameCharacter(Upper(line[end])); ++end) name.push_back(Upper(line[end]));
      if (end < line.size() && line[end] == u'=' && IsSecretCommand(name)) {
        ModemSecretArgument argument{end + 1, end + 1, std::move(name)};
        bool inArgument = false;
        // Stops on the ";" or at the line's end, so an unclosed quote takes in the rest. The
        // argument's quotes are tracked apart from `quoted`, which is still false when the outer
        // scan resumes.
        for (i = end + 1; i < line.size() && (inArgument || line[i] != u';'); ++i)
          if (line[i] == u'"') inArgument = !inArgument;
        argument.end = i;
        found.push_back(std::move(argument));
        continue;
      }
    }
    ++i;
  }
  return found;
}

CString WithoutModemSecrets(const CString& line) {
  const std::u16string_view text = line.view();
  std::u16string without;
  std::size_t at = 0;
  for (const ModemSecretArgument& argument : FindModemSecretArguments(text)) {
    without.append(text.substr(at, argument.begin - at));
    at = argument.end;
  }
  // With no argument found, `at` is still 0 and this copies the whole line.
  without.append(text.substr(at));
  return CString(std::move(without));
}

bool HasModemSecrets(const CString& line) {
  for (const ModemSecretArgument& argument : FindModemSecretArguments(line.view()))
    if (argument.end > argument.begin) return true;
  return false;
}

CString WithModemSecretsOf(const CString& line, const CString& from) {
  // The arguments of `from` by command name, in order.
  std::map<std::u16string, std::vector<std::u16string_view>> given;
  // The views kept in `given` point into the text of `from`, not into copies.
  const std::u16string_view source = from.view();
  for (const ModemSecretArgument& argument : FindModemSecretArguments(source))
    given[argument.name].push_back(source.substr(argument.begin, argument.end - argument.begin));
  std::map<std::u16string, std::size_t> seen;
  const std::u16string_view text = line.view();
  std::u16string with;
  std::size_t at = 0;
  for (const ModemSecretArgument& argument : FindModemSecretArguments(text)) {
    // Counted before the skip below, so a filled argument uses up its place: "+CPIN=9;+CPIN="
    // refilled from "+CPIN=1;+CPIN=2" gives "+CPIN=9;+CPIN=2".
    const std::size_t n = seen[argument.name]++;
    if (argument.end > argument.begin) continue;  // the line's own
    with.append(text.substr(at, argument.begin - at));
    at = argument.end;
    const auto it = given.find(argument.name);
    if (it != given.end() && n < it->second.size()) with.append(it->second[n]);
  }
  with.append(text.substr(at));
  return CString(std::move(with));
}
