#include "widgets/term/detail/terminfo_caps.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <tuple>

// Last: the curses and terminfo headers define macros for many plain words.
#include <curses.h>
#include <term.h>

namespace widgets::detail {

namespace {

// Padding ("$<5>") is for hardware terminals that a program writing one
// buffer per frame cannot wait for: taken out.
std::string Unpadded(std::string_view s) {
  std::string out;
  while (!s.empty()) {
    if (s.starts_with("$<")) {
      if (const auto end = s.find('>'); end != std::string_view::npos) {
        s.remove_prefix(end + 1);
        continue;
      }
    }
    out += s.front();
    s.remove_prefix(1);
  }
  return out;
}

std::string Str(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return Unpadded(s);
}

bool Flag(const char* name) { return tigetflag(name) > 0; }

int Num(const char* name) { return std::max(tigetnum(name), 0); }

std::size_t Digits(int v) {
  std::size_t n = v < 0 ? 2 : 1;
  for (v = v < 0 ? -v : v; v >= 10; v /= 10) ++n;
  return n;
}

// A string's text once the character set selections that some sgr0 strings
// carry (ESC ( B, SI) are taken out.
std::string WithoutCharset(std::string s) {
  for (const std::string_view sel : {std::string_view("\x1b(B"), std::string_view("\x0f")}) {
    for (auto at = s.find(sel); at != std::string::npos; at = s.find(sel)) s.erase(at, sel.size());
  }
  return s;
}

// A string terminfo's interpreter would need: where the synchronized-output
// pair is one parameterised `Sync` (begin with 1, end with 2), or absent.
std::pair<std::string, std::string> SyncPair(const std::string& sync) {
  if (sync.empty()) return {};
  const ParamString p(sync);
  std::string on, off;
  p.Append(on, 1);
  p.Append(off, 2);
  return {on, off};
}

}  // namespace

ParamString::ParamString(std::string text) : text_(std::move(text)) { simple_ = compile(); }

// Literal text, %%, %i, and %pN followed by %d, %c, or %{K}%+%d / %{K}%-%d.
bool ParamString::compile() {
  Piece cur;
  std::string_view s = text_;
  while (!s.empty()) {
    if (s[0] != '%') {
      cur.literal += s[0];
      s.remove_prefix(1);
      continue;
    }
    if (s.starts_with("%%")) {
      cur.literal += '%';
      s.remove_prefix(2);
      continue;
    }
    if (s.starts_with("%i")) {
      increment_ = true;
      s.remove_prefix(2);
      continue;
    }
    if (s.size() < 5 || s[1] != 'p' || s[2] < '1' || s[2] > '3') return false;
    cur.param = s[2] - '1';
    s.remove_prefix(3);
    if (s.starts_with("%{")) {
      const auto close = s.find('}');
      if (close == std::string_view::npos) return false;
      int k = 0;
      const auto [end, ec] = std::from_chars(s.data() + 2, s.data() + close, k);
      if (ec != std::errc{} || end != s.data() + close) return false;
      s.remove_prefix(close + 1);
      if (s.starts_with("%+")) {
        cur.add = k;
      } else if (s.starts_with("%-")) {
        cur.add = -k;
      } else {
        return false;
      }
      s.remove_prefix(2);
    }
    if (s.starts_with("%d")) {
      cur.asChar = false;
    } else if (s.starts_with("%c") && cur.add == 0) {
      cur.asChar = true;
    } else {
      return false;
    }
    s.remove_prefix(2);
    pieces_.push_back(std::move(cur));
    cur = Piece{};
  }
  if (!cur.literal.empty()) pieces_.push_back(std::move(cur));
  return true;
}

int ParamString::value(const Piece& p, const int (&params)[3]) const {
  const int v = params[p.param] + (increment_ && p.param < 2 ? 1 : 0);
  return v + p.add;
}

void ParamString::Append(std::string& out, int p1, int p2, int p3) const {
  if (text_.empty()) return;
  if (!simple_) {
    if (const char* s = tiparm(text_.c_str(), p1, p2, p3)) out += s;
    return;
  }
  const int params[3] = {p1, p2, p3};
  for (const Piece& p : pieces_) {
    out += p.literal;
    if (p.param < 0) continue;
    const int v = value(p, params);
    if (p.asChar) {
      out += static_cast<char>(v);
    } else {
      char buf[12];
      const auto r = std::to_chars(buf, buf + sizeof buf, v);
      out.append(buf, r.ptr);
    }
  }
}

std::size_t ParamString::Length(int p1, int p2, int p3) const {
  if (text_.empty()) return 0;
  if (!simple_) {
    const char* s = tiparm(text_.c_str(), p1, p2, p3);
    return s ? std::char_traits<char>::length(s) : 0;
  }
  const int params[3] = {p1, p2, p3};
  std::size_t n = 0;
  for (const Piece& p : pieces_) {
    n += p.literal.size();
    if (p.param >= 0) n += p.asChar ? 1 : Digits(value(p, params));
  }
  return n;
}

TerminalCaps TerminalCaps::FromCurrentTerminal() {
  TerminalCaps c;
  c.cup = ParamString(Str("cup"));
  c.hpa = ParamString(Str("hpa"));
  c.vpa = ParamString(Str("vpa"));
  c.cuf = ParamString(Str("cuf"));
  c.cub = ParamString(Str("cub"));
  c.cud = ParamString(Str("cud"));
  c.cuu = ParamString(Str("cuu"));
  c.cuf1 = Str("cuf1");
  c.cub1 = Str("cub1");
  c.cuu1 = Str("cuu1");
  c.cr = Str("cr");
  c.home = Str("home");
  c.clear = Str("clear");
  c.el = Str("el");
  c.ech = ParamString(Str("ech"));
  c.csr = ParamString(Str("csr"));
  c.indn = ParamString(Str("indn"));
  c.rin = ParamString(Str("rin"));
  // Only a `rep` that starts with its character can follow a character
  // that is already written, which is how a writer of UTF-8 uses it.
  if (const std::string rep = Str("rep"); rep.starts_with("%p1%c")) {
    c.repSuffix = ParamString(rep.substr(5));
  }
  c.ind = Str("ind");
  c.ri = Str("ri");
  c.sgr0 = Str("sgr0");
  c.bold = Str("bold");
  c.dim = Str("dim");
  c.rev = Str("rev");
  c.sitm = Str("sitm");
  c.smul = Str("smul");
  c.smxx = Str("smxx");
  c.op = Str("op");
  c.colors = Num("colors");
  c.ncv = Num("ncv");
  c.setaf = ParamString(Str("setaf"));
  c.setab = ParamString(Str("setab"));
  c.setrgbf = ParamString(Str("setrgbf"));
  c.setrgbb = ParamString(Str("setrgbb"));
  if (c.setaf.Text().empty() && c.setab.Text().empty()) c.colors = 0;
  // RGB may be a flag or a number (bits per colour); Tc is tmux's flag.
  c.direct =
      Flag("RGB") || Num("RGB") > 0 || Flag("Tc") || (c.setrgbf.Present() && c.setrgbb.Present());
  const std::string plainReset = WithoutCharset(c.sgr0);
  c.ecma48 = plainReset == "\x1b[m" || plainReset == "\x1b[0m";
  c.sgrOffCodes = c.ecma48 && (Str("rmul") == "\x1b[24m" || Str("ritm") == "\x1b[23m");
  c.smacs = Str("smacs");
  c.rmacs = Str("rmacs");
  c.enacs = Str("enacs");
  c.acsc = Str("acsc");
  c.civis = Str("civis");
  c.cnorm = Str("cnorm");
  std::tie(c.syncBegin, c.syncEnd) = SyncPair(Str("Sync"));
  c.am = Flag("am");
  c.xenl = Flag("xenl");
  c.bce = Flag("bce");
  return c;
}

std::optional<TerminalCaps> TerminalCaps::Load(const std::string& term, std::string* error) {
  // setupterm with an error pointer prints nothing; terminfo's current
  // terminal is put back as it was.
  use_extended_names(TRUE);
  const int fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  TERMINAL* previous = cur_term;
  int err = 0;
  const int rc = setupterm(term.c_str(), fd >= 0 ? fd : STDERR_FILENO, &err);
  if (fd >= 0) close(fd);
  if (rc != OK) {
    if (error) {
      *error = err == -1 ? "no terminal description database was found"
                         : "the terminal type has no description";
    }
    return std::nullopt;
  }
  std::optional<TerminalCaps> caps = FromCurrentTerminal();
  TERMINAL* mine = set_curterm(previous);
  if (mine != previous) del_curterm(mine);
  if (!caps->cup.Present()) {
    if (error) *error = "the terminal type cannot move the cursor";
    return std::nullopt;
  }
  return caps;
}

char TerminalCaps::AcsChar(char vt) const {
  for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
    if (acsc[i] == vt) return acsc[i + 1];
  }
  return 0;
}

}  // namespace widgets::detail
