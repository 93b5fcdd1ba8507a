/*
 * Reads C++ source text with a small token parser and lists the objects that hold function
 * pointers, giving each pointer's offset in words and its member path. ScanHooks feeds the files
 * to one Scanner, which cuts the tokens into statements and collects aliases, structs, constants
 * and variables across files. Layouts are worked out only in Results, after the last file, so a
 * variable may use a type or an array bound that a later file defines. A hook whose place cannot
 * be worked out becomes an error text and not a guessed offset.
 */
#include "tests/game/wiring/hook_scan.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>

namespace wq7::test {
namespace {

using Tokens = std::vector<std::string>;

// The cast matters because isalpha takes an unsigned char value; a plain char above 127 could
// arrive negative.
bool IsIdent(const std::string& t) { return !t.empty() && (std::isalpha(static_cast<unsigned char>(t[0])) || t[0] == '_'); }
bool IsNumber(const std::string& t) { return !t.empty() && std::isdigit(static_cast<unsigned char>(t[0])); }

// Identifiers, numbers and punctuation ("::" as one token); comments and preprocessor lines
// dropped, string and character literals each one token "\"\"".
Tokens Tokenize(const std::string& s) {
  Tokens out;
  const std::size_t n = s.size();
  // Spaces and comments leave this flag up, so an indented # still opens a preprocessor line; the
  // first real token lowers it.
  bool bLineStart = true;
  auto word = [&](std::size_t i) {
    while (i < n && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
    return i;
  };
  for (std::size_t i = 0; i < n;) {
    const char c = s[i];
    if (c == '\n') {
      bLineStart = true;
      ++i;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '#' && bLineStart) {
      while (i < n && s[i] != '\n') i += (s[i] == '\\' && i + 1 < n) ? 2 : 1;
    } else if (s.compare(i, 2, "//") == 0) {
      while (i < n && s[i] != '\n') ++i;
    } else if (s.compare(i, 2, "/*") == 0) {
      const std::size_t end = s.find("*/", i + 2);
      i = end == std::string::npos ? n : end + 2;
    } else {
      bLineStart = false;
      if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        const std::size_t end = word(i);
        const std::string w = s.substr(i, end - i);
        if (end < n && s[end] == '"' && !w.empty() && w.back() == 'R') {  // raw string R"tag(...)tag"
          const std::size_t open = s.find('(', end);
          // For R"x(a)b)x" the closing mark is )x", so the lone ) after a does not end the
          // literal.
          const std::string close = ")" + s.substr(end + 1, open - end - 1) + "\"";
          const std::size_t stop = open == std::string::npos ? std::string::npos : s.find(close, open);
          i = stop == std::string::npos ? n : stop + close.size();
          out.push_back("\"\"");
        } else if (end < n && (s[end] == '"' || s[end] == '\'') && (w == "u8" || w == "u" || w == "U" || w == "L")) {
          i = end;  // the literal follows
        } else {
          out.push_back(w);
          i = end;
        }
      } else if (std::isdigit(static_cast<unsigned char>(c))) {
        // Letters, dots and quote marks belong to the number, so 0x1F and 1.5f are one token each
        // and a digit separator does not open a character literal.
        std::size_t end = i;
        while (end < n && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '.' || s[end] == '\'')) ++end;
        out.push_back(s.substr(i, end - i));
        i = end;
      } else if (c == '"' || c == '\'') {
        std::size_t end = i + 1;
        while (end < n && s[end] != c && s[end] != '\n') end += s[end] == '\\' ? 2 : 1;
        out.push_back("\"\"");
        i = end + 1;
      } else if (s.compare(i, 2, "::") == 0) {
        out.push_back("::");
        i += 2;
      } else {
        // Two-character operators other than :: come out as single characters. Thus the >> that
        // closes nested template arguments counts as two closings in the depth counters below.
        out.push_back(std::string(1, c));
        ++i;
      }
    }
  }
  return out;
}

// What a declarator holds: a function pointer, or a value of a named type (an alias or a
// struct, resolved once every file is read), with its array bounds.
struct Declared {
  std::string name;  // the declared name, qualified as written ("Class::s_p")
  bool bFunctionPointer = false;
  bool bDataPointer = false;  // "Type* name": one word that is no hook
  std::string type;  // the type's simple name when not a function pointer
  Tokens bounds;     // one token per array bound
  bool bConst = false;
};

// Members stay in declaration order, because StructLayout adds up their words in that order to get
// offsets.
struct StructInfo {
  std::vector<Declared> members;  // one of no type and no pointer: a member of a size not read
};

struct Variable {
  std::string file;
  std::string scope;  // "ns::(anonymous namespace)::" or ""
  bool bFileLocal = false;
  bool bStartsSet = false;
  Declared decl;
};

// Words to step over ahead of a type. The const words are among them, so a caller that cares about
// constness must note them while stepping.
bool IsSpecifier(const std::string& t) {
  static const std::set<std::string> k = {"static", "inline", "extern", "constexpr", "constinit", "const",
                                          "volatile", "thread_local", "mutable", "typename"};
  return k.count(t) != 0;
}

// The tokens of a bracket run t[i] = open ... its match; returns the index after the match.
std::size_t SkipBalanced(const Tokens& t, std::size_t i, const char* open, const char* close) {
  int depth = 0;
  for (; i < t.size(); ++i) {
    if (t[i] == open) ++depth;
    if (t[i] == close && --depth == 0) return i + 1;
  }
  // A run that never closes answers t.size(), which ends the caller's loop.
  return i;
}

// A qualified name starting at t[i] ("A", "A::b", "::A"); its end in *pEnd.
std::string QualifiedName(const Tokens& t, std::size_t i, std::size_t* pEnd) {
  std::string name;
  while (i < t.size()) {
    if (t[i] == "::") {
      name += "::";
      ++i;
    } else if (IsIdent(t[i]) && (name.empty() || name.ends_with("::"))) {
      // A name is taken only at the start or after "::", so two words in a row end the run: for
      // "Foo bar" the answer is "Foo" and the end stays at "bar".
      name += t[i++];
    } else {
      break;
    }
  }
  *pEnd = i;
  return name;
}

// The Scanner's tables are keyed by this last part, so both ns::Foo and Foo find the entry Foo.
std::string SimpleName(const std::string& qualified) {
  const std::size_t p = qualified.rfind("::");
  return p == std::string::npos ? qualified : qualified.substr(p + 2);
}

// Array bounds from t[i] on: "[ N ]" runs, each bound one token ("" when empty or not one token).
Tokens Bounds(const Tokens& t, std::size_t i, std::size_t* pEnd) {
  Tokens bounds;
  while (i < t.size() && t[i] == "[") {
    const std::size_t end = SkipBalanced(t, i, "[", "]");
    // The end lies three past the "[" exactly when one token stands between the brackets. "[4]"
    // gives "4", while "[N + 1]" gives "", which ConstantValue cannot read.
    bounds.push_back(end == i + 3 ? t[i + 1] : "");
    i = end;
  }
  *pEnd = i;
  return bounds;
}

// A function pointer declared in place: "R (*name[N])(args)" or "R (CALLBACK* const name)(args)".
std::optional<Declared> InPlacePointer(const Tokens& t) {
  int depth = 0;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    // Only a bracket at depth 0 can hold the declared name. In "void f(int (*cb)(int))" the inner
    // one is at depth 1, so the parameter cb is not taken for an object.
    if (t[i] == "(" && depth == 0) {
      std::size_t k = i + 1;
      if (k < t.size() && IsIdent(t[k]) && k + 1 < t.size() && t[k + 1] == "*") ++k;  // a calling convention
      if (k < t.size() && t[k] == "*") {
        Declared d;
        d.bFunctionPointer = true;
        ++k;
        if (k < t.size() && t[k] == "const") {
          d.bConst = true;
          ++k;
        }
        std::size_t end = k;
        d.name = QualifiedName(t, k, &end);
        d.bounds = Bounds(t, end, &end);
        // The ")(" after the name tells a function pointer from a pointer to an array such as "int
        // (*p)[4]". For "void (*g_a[3])(int)" the result is the name g_a with the bound "3".
        if (!d.name.empty() && end + 1 < t.size() && t[end] == ")" && t[end + 1] == "(") {
          // Only constexpr is looked for here: a const ahead of the bracket belongs to the return
          // type, as in "const char* (*p)()", and leaves the pointer itself assignable.
          for (std::size_t j = 0; j < i; ++j)
            if (t[j] == "constexpr") d.bConst = true;
          return d;
        }
      }
    }
    if (t[i] == "(" || t[i] == "[" || t[i] == "<") ++depth;
    if (t[i] == ")" || t[i] == "]" || t[i] == ">") --depth;
  }
  return std::nullopt;
}

// The declarators of a declaration without initializers: "[specifiers] Type name[N], name2".
// Only a type written as one (qualified) name is read; anything else ("Type* p",
// "std::map<A, B> m") answers a declarator with an empty type.
std::vector<Declared> PlainDeclarators(const Tokens& t) {
  std::vector<Declared> out;
  std::size_t i = 0;
  bool bConst = false;
  while (i < t.size() && IsSpecifier(t[i])) bConst |= t[i] == "const" || t[i] == "constexpr", ++i;
  std::size_t end = i;
  // The type is read once and shared by the whole list; the star belongs to one declarator. "Foo*
  // a, b" gives a data pointer a and a value b of type Foo.
  const std::string type = QualifiedName(t, i, &end);
  i = end;
  while (i < t.size() && t[i] == "const") bConst = true, ++i;
  while (i < t.size()) {
    Declared d;
    d.bConst = bConst;
    if (t[i] == "*" && i + 1 < t.size() && (IsIdent(t[i + 1]) || t[i + 1] == "*")) {
      while (i < t.size() && (t[i] == "*" || t[i] == "const")) ++i;
      d.bDataPointer = true;
      d.name = QualifiedName(t, i, &end);
      d.bounds = Bounds(t, end, &end);
      i = end;
      while (i < t.size() && t[i] != ",") d.bDataPointer = false, ++i;
    } else if (t[i] == "*" || t[i] == "&" || t[i] == "<") {
      while (i < t.size() && t[i] != ",") ++i;
    } else {
      // Tokens left between the name and the comma clear the type again. "unsigned int n" is first
      // read as type "unsigned" and name "int"; the leftover "n" then makes it a member of unread
      // size.
      d.type = SimpleName(type);
      d.name = QualifiedName(t, i, &end);
      d.bounds = Bounds(t, end, &end);
      i = end;
      while (i < t.size() && t[i] != ",") d.type.clear(), ++i;  // an initializer left or a form not read
    }
    if (type.empty()) d.type.clear(), d.bDataPointer = false;
    out.push_back(d);
    if (i < t.size()) ++i;  // ","
    // "std::map<A, B> m" yields one empty declarator up to the comma inside its arguments. Without
    // this stop, "B> m" would be read as a second member.
    if (d.name.empty() && d.type.empty()) break;
  }
  return out;
}

// Braces and commas carry no value of their own, so {nullptr, {0, NULL}} is null as a whole.
bool IsNullToken(const std::string& t) {
  return t == "nullptr" || t == "NULL" || t == "0" || t == "{" || t == "}" || t == "," || t == "{}";
}

// Whether a definition's initializer gives it a value other than null.
bool SetsValue(const Tokens& stmt) {
  bool bInit = false;
  for (const std::string& tok : stmt) {
    if (bInit && tok != "=" && !IsNullToken(tok)) return true;
    // The flag goes up after the test above, so the type and the name do not count as values. In
    // "Hook p = nullptr" only nullptr is tested; in "Hook p = Install" the word Install answers
    // true.
    bInit |= tok == "=" || tok == "{}" || tok == "{value}";
    if (tok == "{value}") return true;
  }
  return false;
}

// Drops "= ..." and "{}" initializers at the top level, keeping the commas between declarators.
Tokens WithoutInitializers(const Tokens& t) {
  Tokens out;
  int depth = 0;
  bool bInit = false;
  for (const std::string& tok : t) {
    if (tok == "(" || tok == "[" || tok == "<") ++depth;
    if (tok == ")" || tok == "]" || tok == ">") --depth;
    // An initializer lasts until the next comma outside brackets: "Foo a = {}, b = x" becomes "Foo
    // a, b", while the comma in "G<1, 2>" ends nothing.
    if (depth == 0 && tok == ",") bInit = false;
    if (depth == 0 && (tok == "=" || tok == "{}" || tok == "{value}")) bInit = true;
    if (!bInit) out.push_back(tok);
  }
  return out;
}

bool HasTopLevel(const Tokens& t, const char* what) {
  int depth = 0;
  for (const std::string& tok : t) {
    // Compared before the depth changes, so an opening bracket can itself be looked for.
    if (depth == 0 && tok == what) return true;
    if (tok == "(" || tok == "[") ++depth;
    if (tok == ")" || tok == "]") --depth;
  }
  return false;
}

bool Has(const Tokens& t, const char* what) {
  for (const std::string& tok : t)
    if (tok == what) return true;
  return false;
}

class Scanner {
 public:
  // Only the tokens and the read position start over. The tables and the counter for unnamed
  // structs carry on from file to file.
  void File(const SourceFile& f) {
    m_File = f.path;
    m_Tokens = Tokenize(f.text);
    m_I = 0;
    Scope({}, false, nullptr);
  }

  std::vector<HookObject> Results() const {
    std::vector<HookObject> out;
    for (const Variable& v : m_Variables) {
      Layout layout = DeclaredLayout(v.decl);
      // An object with errors but no readable hook passes this check, so its errors reach the
      // caller.
      if (!layout.HoldsHooks()) continue;
      out.push_back({v.file, v.scope + v.decl.name, v.bFileLocal, v.bStartsSet, std::move(layout.hooks), layout.nWords,
                     layout.bOpen, std::move(layout.errors)});
    }
    return out;
  }

 private:
  struct Context {
    std::string scope;  // qualified prefix of names declared here
    bool bAnonymous = false;
    bool bTemplate = false;  // inside a template: nothing here is one object
  };

  // Statements until the scope's closing brace (consumed) or the end of the file.
  void Scope(const Context& ctx, bool bClass, StructInfo* pStruct) {
    Tokens stmt;
    int depth = 0;
    const Tokens& t = m_Tokens;
    while (m_I < t.size()) {
      const std::string& tok = t[m_I];
      // Braces of inner blocks are consumed by Brace or SkipBalanced, so one met here closes this
      // very scope.
      if (tok == "}" && depth == 0) {
        ++m_I;
        return;
      }
      if (tok == "(" || tok == "[") ++depth;
      if (tok == ")" || tok == "]") --depth;
      if (depth == 0 && tok == ";") {
        ++m_I;
        Statement(stmt, ctx, bClass, pStruct);
        stmt.clear();
      } else if (tok == "{" && depth > 0) {
        // A brace inside brackets, such as a default argument "Opt o = {}", is folded into one
        // token so that it is not taken for a body.
        m_I = SkipBalanced(t, m_I, "{", "}");
        stmt.push_back("{}");
      } else if (tok == "{") {
        // Brace consumes the block and leaves in stmt what stands for it: nothing after a
        // namespace or a function body, the type name after a struct. So "struct A { ... } g_a;"
        // goes on as "A g_a;".
        Brace(stmt, ctx);
      } else {
        stmt.push_back(tok);
        ++m_I;
      }
      // An access label has no semicolon; left in place it would become the start of the next
      // member's statement.
      if (bClass && stmt.size() == 2 && stmt[1] == ":" &&
          (stmt[0] == "public" || stmt[0] == "private" || stmt[0] == "protected"))
        stmt.clear();
    }
  }

  // A "{" at the top of a statement: a namespace, a class or enum body, an initializer or a
  // function body.
  void Brace(Tokens& stmt, const Context& ctx) {
    const Tokens& t = m_Tokens;
    bool bTemplate = false;
    // The template prefix is cut from this copy only; stmt keeps it, and Statement skips
    // statements that begin with it.
    Tokens head = stmt;
    if (!head.empty() && head[0] == "template") {
      bTemplate = true;
      std::size_t end = head.size() > 1 && head[1] == "<" ? SkipBalanced(head, 1, "<", ">") : 1;
      head.erase(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(end));
    }
    std::size_t k = 0;
    while (k < head.size() && (head[k] == "typedef" || IsSpecifier(head[k]))) ++k;
    const std::string keyword = k < head.size() ? head[k] : "";
    if (!head.empty() && head[0] == "namespace") {
      ++m_I;
      Context inner = ctx;
      std::string names;
      // The tokens are joined without spaces, so "namespace a::b" adds "a::b::" to the scope.
      for (std::size_t j = 1; j < head.size(); ++j) names += head[j];
      if (names.empty()) {
        inner.scope += "(anonymous namespace)::";
        inner.bAnonymous = true;
      } else if (names.find('=') == std::string::npos) {
        inner.scope += names + "::";
      }
      Scope(inner, false, nullptr);
      stmt.clear();
    } else if (head.size() == 2 && head[0] == "extern" && head[1] == "\"\"") {
      ++m_I;
      Scope(ctx, false, nullptr);
      stmt.clear();
    } else if (keyword == "enum" && !HasTopLevel(head, "=")) {
      std::size_t j = k + 1;
      if (j < head.size() && (head[j] == "class" || head[j] == "struct")) ++j;
      const std::string name = j < head.size() && IsIdent(head[j]) ? head[j] : "";
      const std::size_t end = SkipBalanced(t, m_I, "{", "}");
      Enumerators(Tokens(t.begin() + static_cast<std::ptrdiff_t>(m_I) + 1, t.begin() + static_cast<std::ptrdiff_t>(end) - 1));
      m_I = end;
      // Any variable after the enum's brace is read next as one of this type. That is no struct,
      // so its layout is open and holds no hooks.
      stmt = {name.empty() ? "int" : name};
    } else if ((keyword == "struct" || keyword == "class" || keyword == "union") && !HasTopLevel(head, "=") &&
               !HasTopLevel(head, "(")) {
      // A head with "=" or "(" outside brackets does not come here: "struct A a = {" opens an
      // initializer and "struct A f() {" a function body.
      std::size_t end = k + 1;
      std::string name = QualifiedName(head, k + 1, &end);
      if (name == "alignas" || name == "final") name.clear();
      // Union members share one place, so adding up their words as for a struct would give wrong
      // offsets. The name __union gets no entry in m_Structs and therefore lays out as open.
      if (keyword == "union") name = "__union";  // holds no table, whatever its members
      // The running number gives each unnamed struct its own key, by which the variable declared
      // after its brace finds the members.
      if (name.empty()) name = "__anonymous" + std::to_string(++m_nAnonymous);
      ++m_I;
      Context inner = ctx;
      inner.scope += name + "::";
      inner.bTemplate |= bTemplate;
      StructInfo info;
      Scope(inner, true, &info);
      // The first struct read under a simple name stays; a later one of the same name does not
      // replace it.
      if (!inner.bTemplate && keyword != "union" && !m_Structs.count(SimpleName(name))) m_Structs[SimpleName(name)] = info;
      // The words ahead of the keyword are kept, typedef included. "typedef struct { ... } Foo;"
      // goes on as "typedef __anonymous1 Foo;", from which Statement records the alias.
      stmt.assign(head.begin(), head.begin() + static_cast<std::ptrdiff_t>(k));
      stmt.push_back(name);
    } else if (HasTopLevel(stmt, "=") || (!stmt.empty() && !HasTopLevel(stmt, "("))) {
      const std::size_t end = SkipBalanced(t, m_I, "{", "}");  // an initializer
      bool bNull = true;
      for (std::size_t j = m_I; j < end; ++j) bNull &= IsNullToken(t[j]);
      m_I = end;
      // These two marks cannot come from Tokenize, which gives braces one by one. "Hooks g_h =
      // {nullptr, 0}" goes on as "Hooks g_h = {}" and "Hooks g_h{&Run}" as "Hooks g_h {value}".
      stmt.push_back(bNull ? "{}" : "{value}");
    } else {
      // The body is skipped whole, so local variables are not recorded, static ones included. No
      // semicolon follows a body, hence the clearing here.
      m_I = SkipBalanced(t, m_I, "{", "}");  // a function body, or a block
      stmt.clear();
    }
  }

  void Enumerators(const Tokens& body) {
    long next = 0;
    bool bKnown = true;
    for (std::size_t i = 0; i < body.size();) {
      std::size_t end = i;
      while (end < body.size() && body[end] != ",") end = body[end] == "(" ? SkipBalanced(body, end, "(", ")") : end + 1;
      if (IsIdent(body[i])) {
        if (end == i + 3 && body[i + 1] == "=") {
          // For {kA, kB = 5, kC} this records 0, 5 and 6. A one-word value that is not known stops
          // the recording until an enumerator with a readable value comes.
          bKnown = ConstantValue(body[i + 2], &next);
        }
        if (bKnown) m_Constants[body[i]] = next;
        ++next;
      }
      i = end + 1;
    }
  }

  bool ConstantValue(const std::string& tok, long* pValue) const {
    if (IsNumber(tok)) {
      *pValue = std::strtol(tok.c_str(), nullptr, 0);
      return true;
    }
    // A qualified name is looked up by its last part. On failure *pValue stays as it was, so
    // callers must test the answer first.
    const auto it = m_Constants.find(SimpleName(tok));
    if (it == m_Constants.end()) return false;
    *pValue = it->second;
    return true;
  }

  void Statement(const Tokens& stmt, const Context& ctx, bool bClass, StructInfo* pStruct) {
    if (stmt.empty()) return;
    const std::string& first = stmt[0];
    // An extern declaration is passed over so that the object is not listed a second time beside
    // its definition.
    static const std::set<std::string> kSkip = {"template", "friend", "static_assert", "namespace", "return",
                                                "struct", "class", "union", "enum", "extern", "operator"};
    if (first == "using") {
      Alias(stmt);
      return;
    }
    if (first == "typedef") {
      const Tokens rest(stmt.begin() + 1, stmt.end());
      if (std::optional<Declared> d = InPlacePointer(rest)) {
        // "typedef void (*Fn)(int);" puts Fn among the pointer aliases; a typedef of a plain name
        // goes to m_AliasOf below and is followed when layouts are worked out.
        m_PointerAliases.insert(SimpleName(d->name));
      } else {
        for (const Declared& p : PlainDeclarators(rest))
          if (!p.type.empty() && !p.name.empty() && p.bounds.empty()) m_AliasOf[SimpleName(p.name)] = p.type;
      }
      return;
    }
    if (kSkip.count(first)) return;
    if (first == "const" || first == "constexpr" || first == "static" || first == "inline") {
      // a named constant, for array bounds
      if (stmt.size() >= 2 && (Has(stmt, "const") || Has(stmt, "constexpr"))) {
        for (std::size_t i = 0; i + 2 < stmt.size(); ++i)
          if (IsIdent(stmt[i]) && stmt[i + 1] == "=") {
            long v = 0;
            // Only a value of one token up to the end of the statement is kept: "constexpr int kN
            // = 4" is, "= 2 * 4" is not.
            if (i + 3 == stmt.size() && ConstantValue(stmt[i + 2], &v)) m_Constants[stmt[i]] = v;
            break;
          }
      }
    }
    const bool bStatic = Has(stmt, "static");
    // A constexpr static member is implicitly inline, so its declaration in the class is also its
    // definition.
    const bool bInline = Has(stmt, "inline") || Has(stmt, "constexpr");
    std::vector<Declared> decls;
    if (std::optional<Declared> d = InPlacePointer(stmt)) {
      decls.push_back(*d);
    } else if (HasTopLevel(stmt, "(")) {
      return;  // a function, or an object built by a constructor call
    } else {
      decls = PlainDeclarators(WithoutInitializers(stmt));
    }
    if (bClass && stmt.size() == 1 && (stmt[0] == "__union" || stmt[0].starts_with("__anonymous"))) {
      // The empty entry keeps the member's place: a hook that comes after it is then reported as
      // an error and not given an offset that leaves this member out.
      pStruct->members.push_back({});  // an unnamed union or struct: a member of a size not read
      return;
    }
    for (const Declared& d : decls) {
      if (bClass && !bStatic) {
        // Static members take no room in the object, so only the others enter the struct's layout.
        pStruct->members.push_back(d);
      } else if (d.name.empty() || ctx.bTemplate) {
        continue;
      } else if (!bClass || bInline) {  // a static member declared in its class is defined outside it
        // A const object keeps its initial value, so the start-up could not set it later.
        if (d.bConst) continue;
        const bool bQualified = d.name.find("::") != std::string::npos;
        // File-local means declared static at namespace scope or inside an unnamed namespace. In a
        // class static means something else, and a qualified name such as "Class::s_p" defines a
        // member.
        m_Variables.push_back({m_File, ctx.scope, !bQualified && !bClass && (ctx.bAnonymous || bStatic), SetsValue(stmt), d});
      }
    }
  }

  void Alias(const Tokens& stmt) {
    if (stmt.size() < 4 || !IsIdent(stmt[1]) || stmt[2] != "=") return;
    const Tokens rhs(stmt.begin() + 3, stmt.end());
    bool bPointer = false;
    // The run "(*)" marks an unnamed function pointer type, as in "using Fn = void (*)(int)".
    for (std::size_t i = 0; i + 2 < rhs.size(); ++i)
      if (rhs[i] == "(" && rhs[i + 1] == "*" && rhs[i + 2] == ")") bPointer = true;
    if (bPointer) {
      m_PointerAliases.insert(stmt[1]);
      return;
    }
    std::size_t end = 0;
    const std::string type = QualifiedName(rhs, 0, &end);
    // The right side must be one name and nothing more. "using P = Foo*" is not recorded, so
    // members of type P lay out as open.
    if (!type.empty() && end == rhs.size()) m_AliasOf[stmt[1]] = SimpleName(type);
  }

  bool IsPointerAlias(std::string type) const {
    // The limit ends circles, which simple names can make: "using Foo = other::Foo" records Foo as
    // an alias of Foo.
    for (int hops = 0; hops < 16; ++hops) {
      if (m_PointerAliases.count(type)) return true;
      const auto it = m_AliasOf.find(type);
      if (it == m_AliasOf.end()) return false;
      type = it->second;
    }
    return false;
  }

  // Offsets count pointer-sized words. Only pointers, and structs or arrays made of them, get a
  // known size, so no padding has to be worked out.
  struct Layout {
    std::vector<HookWord> hooks;
    std::size_t nWords = 0;
    // Set when the size is not known; hooks already placed ahead of that point stay valid, later
    // ones cannot be placed.
    bool bOpen = false;
    std::vector<std::string> errors;
    bool HoldsHooks() const { return !hooks.empty() || !errors.empty(); }
  };

  // A struct type's layout; nullopt for a type the sources do not define as a struct.
  std::optional<Layout> StructLayout(const std::string& type, int depth) const {
    std::string name = type;
    for (int hops = 0; hops < 16 && !m_Structs.count(name) && m_AliasOf.count(name); ++hops) name = m_AliasOf.at(name);
    const auto it = m_Structs.find(name);
    // The depth limit stops the recursion when a struct seems to hold itself because two types
    // share a simple name.
    if (it == m_Structs.end() || depth > 8) return std::nullopt;
    Layout out;
    for (const Declared& m : it->second.members) {
      Layout inner = DeclaredLayout(m, depth + 1);
      if (out.bOpen) {
        if (inner.HoldsHooks()) out.errors.push_back(m.name + " of " + name + " follows a member whose size is not read");
        continue;
      }
      // With two words already laid out, a hook at word 1 of the member Movement lands at word 3,
      // and its path becomes ".Movement" followed by the inner path.
      for (const HookWord& w : inner.hooks) out.hooks.push_back({out.nWords + w.nWord, "." + SimpleName(m.name) + w.member});
      for (const std::string& e : inner.errors) out.errors.push_back(e);
      out.nWords += inner.nWords;
      out.bOpen = inner.bOpen;
    }
    return out;
  }

  // A declarator's layout with its array bounds: a function or data pointer is one word, a
  // struct its members, anything else an open layout of no words.
  Layout DeclaredLayout(const Declared& d, int depth = 0) const {
    Layout element;
    if (d.bDataPointer) {
      element.nWords = 1;
    } else if (d.bFunctionPointer || IsPointerAlias(d.type)) {
      element.hooks.push_back({0, ""});
      element.nWords = 1;
    } else if (std::optional<Layout> s = StructLayout(d.type, depth)) {
      element = *s;
    } else {
      element.bOpen = true;
    }
    // Bounds are applied from the last to the first, as arrays lie in memory. For p[2][3] the
    // inner three come first, so "[1][2]" is word 1 * 3 + 2 = 5.
    for (auto b = d.bounds.rbegin(); b != d.bounds.rend(); ++b) {
      long n = 0;
      if (!ConstantValue(*b, &n) || n <= 0) {
        if (element.HoldsHooks())
          element.errors.push_back("array bound \"" + *b + "\" of " + d.name + " is not a number or a known constant");
        // Cleared only after the check above, since HoldsHooks would otherwise find nothing and
        // the array would go unreported. An array without hooks just becomes open.
        element.hooks.clear();
        element.bOpen = true;
        continue;
      }
      // With one element the hooks ahead of the unread part keep their places; from the second
      // element on, each place depends on the unknown size.
      if (element.bOpen && n > 1) {
        if (element.HoldsHooks()) element.errors.push_back(d.name + " is an array of a type whose size is not read");
        element.hooks.clear();
        continue;
      }
      Layout outer;
      outer.bOpen = element.bOpen;
      outer.errors = element.errors;
      for (long i = 0; i < n; ++i)
        for (const HookWord& w : element.hooks)
          outer.hooks.push_back({static_cast<std::size_t>(i) * element.nWords + w.nWord, "[" + std::to_string(i) + "]" + w.member});
      outer.nWords = element.nWords * static_cast<std::size_t>(n);
      element = outer;
    }
    return element;
  }

  std::string m_File;
  Tokens m_Tokens;
  // Index of the next token to read. Scope and Brace both move it, so each must leave it just past
  // what it has consumed.
  std::size_t m_I = 0;
  std::set<std::string> m_PointerAliases;
  std::map<std::string, std::string> m_AliasOf;  // alias -> the simple name it stands for
  std::map<std::string, StructInfo> m_Structs;
  std::map<std::string, long> m_Constants;
  std::vector<Variable> m_Variables;
  int m_nAnonymous = 0;
};

}  // namespace

std::vector<HookObject> ScanHooks(const std::vector<SourceFile>& files) {
  Scanner s;
  // File order still matters in the tables: the first struct of a name is kept, a later alias or
  // constant replaces an earlier one, and a constant set from another needs that one read before
  // it.
  for (const SourceFile& f : files) s.File(f);
  return s.Results();
}

}  // namespace wq7::test
