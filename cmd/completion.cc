// The bash, zsh and fish completion scripts, generated from the command tree
// so that they offer exactly the commands, flags and values the parser accepts.
#include "cmd/completion.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace corvantis::cmd {
namespace {

// The root's subcommands in the help's (alphabetical) order.
std::vector<const Command*> subcommands(const Command& root) {
  // Sorts a copy of the pointers, so root.children keeps the registration order in which collect
  // walks it.
  std::vector<const Command*> out(root.children.begin(), root.children.end());
  std::ranges::sort(out, {}, &Command::name);
  return out;
}

// Every command from the root down, in registration order.
void collect(const Command& c, std::vector<const Command*>& out) {
  out.push_back(&c);
  for (const Command* k : c.children) collect(*k, out);
}

std::vector<const Command*> everyCommand(const Command& root) {
  std::vector<const Command*> out;
  collect(root, out);
  return out;
}

// The name and its aliases joined by sep. With "|" they form one shell case pattern, so an alias
// selects the same arm as the name; with a space they are separate arguments for the fish
// condition.
std::string names(const Command& c, std::string_view sep) {
  std::string out = c.name;
  for (const auto& a : c.aliases) out += std::string(sep) + a;
  return out;
}

std::string childNames(const Command& c) {
  std::vector<std::string> n;
  for (const Command* k : c.children) n.push_back(k->name);
  std::ranges::sort(n);
  return fmt::format("{}", fmt::join(n, " "));
}

std::string longFlags(const std::vector<Flag>& flags) {
  std::string out;
  for (const auto& f : flags) out += (out.empty() ? "--" : " --") + f.name;
  return out;
}

}  // namespace

// Gathers the pieces in two passes: value flags over the whole tree, since the script matches the
// word before the cursor without regard to the command, then names and flags per subcommand. The
// generated function first finds the command, then completes a flag's value, and last offers flags
// or arguments.
std::string bashScript(const Command& root) {
  std::string valueFlags, files, dirs, words;
  for (const Command* c : everyCommand(root)) {
    for (const Flag& f : c->flags) {
      // A Bool flag takes no value. In valueFlags it would make the script skip the word after it,
      // which may be the command.
      if (f.kind == Kind::Bool) continue;
      valueFlags += (valueFlags.empty() ? "--" : "|--") + f.name;
      if (f.complete == Complete::File) files += (files.empty() ? "--" : "|--") + f.name;
      if (f.complete == Complete::Dir) dirs += (dirs.empty() ? "--" : "|--") + f.name;
      // This arm sets words and does not return, so the script goes on to its final compgen, which
      // keeps the values that match the typed prefix.
      if (!f.values.empty()) words += fmt::format("    --{}) words=\"{}\" ;;\n", f.name, f.values);
    }
  }
  std::string commandNames, opts;
  for (const Command* c : subcommands(root)) {
    commandNames += (commandNames.empty() ? "" : "|") + names(*c, "|");
    opts += fmt::format("    {}) opts=\"{}\" ;;\n", names(*c, "|"), longFlags(c->flags));
  }
  std::string out =
      "# bash completion for corvantis\n# Load it with: source <(corvantis completion bash)\n\n";
  out += "_corvantis() {\n";
  out += "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"\" cmd=\"\" sub=\"\" words=\"\" opts=\"\" i w\n";
  out += "  (( COMP_CWORD > 0 )) && prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n";
  out += "  for (( i = 1; i < COMP_CWORD; i++ )); do\n";
  out += "    w=\"${COMP_WORDS[i]}\"\n";
  out += "    case \"$w\" in\n";
  // Has to precede the -* arm, because case takes the first match. In "corvantis --dir src
  // analyze" the extra i++ passes over src, and analyze becomes cmd.
  out += fmt::format("      {}) (( i++ )); continue ;;\n", valueFlags);
  out += "      -*) continue ;;\n";
  out += "    esac\n";
  out += "    if [[ -z $cmd ]]; then\n";
  out += fmt::format("      case \"$w\" in {}) cmd=\"$w\" ;; esac\n", commandNames);
  out += "    elif [[ -z $sub ]]; then\n";
  out += "      sub=\"$w\"\n";
  out += "    fi\n";
  out += "  done\n";
  out += "  case \"$prev\" in\n";
  // Guarded because a case arm with an empty pattern is a syntax error in bash.
  if (!files.empty())
    out += fmt::format("    {}) mapfile -t COMPREPLY < <(compgen -f -- \"$cur\"); return ;;\n", files);
  if (!dirs.empty())
    out += fmt::format("    {}) mapfile -t COMPREPLY < <(compgen -d -- \"$cur\"); return ;;\n", dirs);
  out += words;
  // Last of the arms on prev: file, directory and fixed-value flags have matched by now, so this
  // catches the remaining value flags and keeps commands and flags from being offered as their
  // values.
  out += fmt::format("    {}) COMPREPLY=(); return ;;\n", valueFlags);
  out += "  esac\n";
  out += "  if [[ -z $words ]]; then\n";
  out += "    case \"$cmd\" in\n";
  out += opts;
  out += "    esac\n";
  out += fmt::format("    opts=\"$opts {} --help\"\n", longFlags(root.flags));
  out += "    if [[ $cur == -* ]]; then\n";
  out += "      words=\"$opts\"\n";
  out += "    else\n";
  out += "      case \"$cmd\" in\n";
  out += fmt::format("        \"\") words=\"{}\" ;;\n", childNames(root));
  // The same names as for an empty command line, but just for the first argument: once sub is set,
  // words stays empty.
  out += fmt::format("        help) [[ -z $sub ]] && words=\"{}\" ;;\n", childNames(root));
  for (const Command* c : subcommands(root)) {
    if (!c->children.empty()) {
      out += fmt::format("        {}) [[ -z $sub ]] && words=\"{}\" ;;\n", names(*c, "|"), childNames(*c));
    }
  }
  out += "        *) return ;;\n";  // paths: the shell's own file completion (-o default)
  out += "      esac\n";
  out += "    fi\n";
  out += "  fi\n";
  out += "  mapfile -t COMPREPLY < <(compgen -W \"$words\" -- \"$cur\")\n";
  out += "}\n\n";
  out += "complete -o default -F _corvantis corvantis\n";
  return out;
}

namespace {

// Inside a single-quoted zsh word, and inside an _arguments description.
std::string zshDescription(std::string_view s) {
  std::string out;
  for (char ch : s) {
    if (ch == '\'')
      out += "'\\''";
    else if (ch == '[' || ch == ']' || ch == ':' || ch == '\\')
      out += std::string("\\") + ch;
    else
      out += ch;
  }
  return out;
}

// Builds one quoted _arguments spec. A leading * lets a List flag be repeated, = lets the value
// follow in the same word or the next, and the last part says how to complete it. A List flag x
// with the values "a b" ends in :x:(a b) after its bracketed help.
std::string zshFlag(const Flag& f) {
  std::string spec = f.kind == Kind::List ? "'*--" : "'--";
  spec += f.name;
  if (f.kind != Kind::Bool) spec += "=";
  spec += "[" + zshDescription(f.help) + "]";
  if (f.kind != Kind::Bool) {
    spec += ":" + f.name + ":";
    if (f.complete == Complete::File)
      spec += "_files";
    else if (f.complete == Complete::Dir)
      spec += "_files -/";
    else if (!f.values.empty())
      spec += "(" + f.values + ")";
    else
      spec += " ";
  }
  return spec + "'";
}

}  // namespace

// The outer _arguments handles the global flags and picks a state: the first argument completes a
// command, later ones go to the arm for the command in line[1], where a second _arguments adds
// that command's own flags.
std::string zshScript(const Command& root) {
  std::string out =
      "#compdef corvantis\n# zsh completion for corvantis\n# Load it with: source <(corvantis completion "
      "zsh)\n\n";
  out += "_corvantis() {\n";
  out += "  local -a globals commands\n";
  out += "  globals=(\n";
  for (const Flag& f : root.flags) out += "    " + zshFlag(f) + "\n";
  // (- *) rules out other flags and arguments once help is given. The braces stand outside the
  // quotes so that zsh expands them into two specs, -h and --help.
  out += "    '(- *)'{-h,--help}'[help for corvantis]'\n";
  out += "  )\n";
  out += "  commands=(\n";
  for (const Command* c : subcommands(root)) {
    out += fmt::format("    '{}:{}'\n", c->name, zshDescription(c->plainShort));
    for (const auto& a : c->aliases) out += fmt::format("    '{}:{}'\n", a, zshDescription(c->plainShort));
  }
  out += "  )\n";
  // _arguments -C changes curcontext, so a local copy keeps the caller's value intact.
  out += "  local curcontext=\"$curcontext\" state line\n";
  out += "  typeset -A opt_args\n";
  out += "  _arguments -C $globals '1: :->command' '*:: :->args' && return\n";
  out += "  case $state in\n";
  out += "    command) _describe -t commands 'corvantis command' commands ;;\n";
  out += "    args)\n";
  out += "      case $line[1] in\n";
  for (const Command* c : subcommands(root)) {
    out += fmt::format("        {})\n          _arguments $globals", names(*c, "|"));
    for (const Flag& f : c->flags) out += " \\\n            " + zshFlag(f);
    if (c->name == "help") {
      out += fmt::format(" \\\n            '1:command:({})'", childNames(root));
    } else if (!c->children.empty()) {
      out += fmt::format(" \\\n            '1:shell:({})'", childNames(*c));
    } else if (c->use.find("[path]") != std::string::npos) {
      out += " \\\n            '*:path:_files'";
    }
    out += "\n          ;;\n";
  }
  out += "      esac\n";
  out += "      ;;\n";
  out += "  esac\n";
  out += "}\n\n";
  // Autoloaded, this text runs as the body of _corvantis on first use, so the function it has just
  // defined must be called at once; sourced, it registers the function instead.
  out +=
      "if [[ \"${funcstack[1]}\" == _corvantis ]]; then\n  _corvantis \"$@\"\nelse\n  compdef _corvantis "
      "corvantis\nfi\n";
  return out;
}

namespace {

// Inside fish single quotes the quote and the backslash are the two characters that need escaping.
std::string fishQuote(std::string_view s) {
  std::string out = "'";
  for (char ch : s) {
    if (ch == '\'' || ch == '\\') out += '\\';
    out += ch;
  }
  return out + "'";
}

// -r demands a value and -F allows file names again, which the script's general -f turns off; -x
// demands a value and keeps files out. An empty condition leaves out -n, as for the root's flags.
std::string fishFlag(const Flag& f, const std::string& condition) {
  std::string out = "complete -c corvantis";
  if (!condition.empty()) out += " -n " + fishQuote(condition);
  out += " -l " + f.name;
  if (f.kind != Kind::Bool) {
    if (f.complete == Complete::File)
      out += " -r -F";
    else if (f.complete == Complete::Dir)
      out += " -x -a '(__fish_complete_directories)'";
    else if (!f.values.empty())
      out += " -x -a " + fishQuote(f.values);
    else
      out += " -x";
  }
  return out + " -d " + fishQuote(f.help) + "\n";
}

}  // namespace

std::string fishScript(const Command& root) {
  std::string valueFlags;
  for (const Command* c : everyCommand(root)) {
    for (const Flag& f : c->flags) {
      if (f.kind != Kind::Bool) valueFlags += " --" + f.name;
    }
  }
  std::string out = "# fish completion for corvantis\n# Load it with: corvantis completion fish | source\n\n";
  // Prints the words after the program name that are neither flags nor flag values.
  out += "function __corvantis_words\n";
  // skip carries over to the next turn that the last word was a value flag: for "--dir src
  // analyze", src is dropped and analyze is printed.
  out += "    set -l skip 0\n";
  out += "    for w in (commandline -opc)[2..-1]\n";
  out += "        if test $skip = 1\n            set skip 0\n            continue\n        end\n";
  out += "        switch $w\n";
  out += fmt::format("            case{}\n                set skip 1\n", valueFlags);
  out += "            case '-*'\n";
  out += "            case '*'\n                echo $w\n";
  out += "        end\n";
  out += "    end\n";
  out += "end\n\n";
  out += "function __corvantis_no_command\n";
  out += "    test (count (__corvantis_words)) -eq 0\n";
  out += "end\n\n";
  out += "function __corvantis_using\n";
  out += "    set -l words (__corvantis_words)\n";
  out += "    test (count $words) -gt 0; and contains -- $words[1] $argv\n";
  out += "end\n\n";
  // Turns file names off for the whole program; the -F lines bring them back for file flags and
  // for commands whose usage has a [path].
  out += "complete -c corvantis -f\n";
  for (const Command* c : subcommands(root)) {
    out += fmt::format("complete -c corvantis -n __corvantis_no_command -a {} -d {}\n", c->name,
                       fishQuote(c->plainShort));
  }
  out += "complete -c corvantis -s h -l help -d 'help for corvantis'\n";
  for (const Flag& f : root.flags) out += fishFlag(f, "");
  for (const Command* c : subcommands(root)) {
    const std::string cond = "__corvantis_using " + names(*c, " ");
    for (const Flag& f : c->flags) out += fishFlag(f, cond);
    if (c->name == "help") {
      out += fmt::format("complete -c corvantis -n {} -a {}\n", fishQuote(cond), fishQuote(childNames(root)));
    } else if (!c->children.empty()) {
      out += fmt::format("complete -c corvantis -n {} -a {}\n", fishQuote(cond), fishQuote(childNames(*c)));
    } else if (c->use.find("[path]") != std::string::npos) {
      out += fmt::format("complete -c corvantis -n {} -F\n", fishQuote(cond));
    }
  }
  return out;
}

}  // namespace corvantis::cmd
