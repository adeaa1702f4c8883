// Reader of .mi declaration files: a tokenizer and a recursive-descent parser with a bound on
// struct nesting, so that no input can exhaust the stack.
#include "mr/declaration_file.h"

#include <cctype>
#include <cstdio>
#include <optional>

namespace mr {
namespace {

// Parameters start at depth 1 and struct members go one deeper: 15 structs around a scalar put the
// scalar at depth 16, which passes, and a 16th struct puts it at 17, which Parameter refuses.
constexpr int kMaxNesting = 16;

enum class TokenKind { End, Word, String, Number, Punct, Annotation };

struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;
  int line = 1;
};

// Hands out one token per call to Next and keeps only a view of the text, so the text has to
// outlive it. Lines are counted only in SkipSpaceAndComments, which works because no token
// contains a line break.
class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text) : text_(text) {}

  // False with error set on a malformed token.
  bool Next(Token& token, std::string& error) {
    SkipSpaceAndComments();
    token = Token{};
    token.line = line_;
    if (!pendingAnnotation_.empty()) {
      token.kind = TokenKind::Annotation;
      token.text = std::move(pendingAnnotation_);
      token.line = annotationLine_;
      // Cleared after the move because a moved-from string has no set content, and a leftover
      // would be handed out again.
      pendingAnnotation_.clear();
      return true;
    }
    // The fresh token is already of kind End, and asking again at the end gives End again.
    if (at_ >= text_.size()) return true;
    const char c = text_[at_];
    // The ctype functions are undefined for negative values other than EOF, hence the casts to
    // unsigned char here and below.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      const size_t start = at_;
      while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || text_[at_] == '_')) ++at_;
      token.kind = TokenKind::Word;
      token.text = text_.substr(start, at_ - start);
      return true;
    }
    // A sign or point starts a number only with a digit right after it: -12.5 is one token, a lone
    // - falls through to the error.
    if (std::isdigit(static_cast<unsigned char>(c)) || ((c == '-' || c == '+' || c == '.') && at_ + 1 < text_.size() &&
                                                        std::isdigit(static_cast<unsigned char>(text_[at_ + 1])))) {
      const size_t start = at_++;
      while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.')) ++at_;
      token.kind = TokenKind::Number;
      token.text = text_.substr(start, at_ - start);
      return true;
    }
    if (c == '"') {
      ++at_;
      while (at_ < text_.size() && text_[at_] != '"' && text_[at_] != '\n') {
        // A backslash is dropped and the character after it taken as it stands, so \" gives a
        // quote and \n the letter n. Before a line break the backslash stays, and the string ends
        // as unterminated.
        if (text_[at_] == '\\' && at_ + 1 < text_.size() && text_[at_ + 1] != '\n') ++at_;
        token.text += text_[at_++];
      }
      if (at_ >= text_.size() || text_[at_] != '"') {
        error = "line " + std::to_string(token.line) + ": unterminated string";
        return false;
      }
      ++at_;
      token.kind = TokenKind::String;
      return true;
    }
    if (c == '(' || c == ')' || c == '{' || c == '}' || c == ',') {
      ++at_;
      token.kind = TokenKind::Punct;
      token.text = std::string(1, c);
      return true;
    }
    error = "line " + std::to_string(line_) + ": unexpected character " + Printable(c);
    return false;
  }

 private:
  static std::string Printable(char c) {
    // Bytes that cannot be printed appear in hex, such as 0x01. Without the cast in that branch a
    // negative char would be widened and print as eight hex digits.
    char text[16];
    if (std::isprint(static_cast<unsigned char>(c)))
      std::snprintf(text, sizeof text, "'%c'", c);
    else
      std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned char>(c));
    return text;
  }

  void SkipSpaceAndComments() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++at_;
      } else if (c == '#') {
        // The comment stops before the line break, so that the break is still there to be counted.
        const size_t start = at_;
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
        std::string_view comment = text_.substr(start, at_ - start);
        // Only #: makes an annotation, kept without the mark and the outer spaces: "#:  min 0 "
        // becomes "min 0". Other comments are dropped.
        if (comment.size() >= 2 && comment[1] == ':') {
          comment.remove_prefix(2);
          while (!comment.empty() && std::isspace(static_cast<unsigned char>(comment.front()))) comment.remove_prefix(1);
          while (!comment.empty() && std::isspace(static_cast<unsigned char>(comment.back()))) comment.remove_suffix(1);
          pendingAnnotation_ = std::string(comment);
          annotationLine_ = line_;
          return;  // handed out as a token of its own
        }
      } else {
        return;
      }
    }
  }

  std::string_view text_;
  size_t at_ = 0;
  int line_ = 1;
  std::string pendingAnnotation_;
  int annotationLine_ = 0;
};

// token_ is the next token not yet used. A rule looks at it, takes it with Advance and returns
// false once something fails; error_ then already holds the message, so callers only pass the
// false on.
class Parser {
 public:
  Parser(std::string_view text, std::string& error) : tokens_(text), error_(error) {}

  bool File(std::vector<ShaderDeclaration>& declarations) {
    if (!Advance()) return false;
    while (token_.kind != TokenKind::End) {
      if (token_.kind == TokenKind::Annotation) {  // outside any declaration: a plain comment
        if (!Advance()) return false;
        continue;
      }
      ShaderDeclaration declaration;
      if (!ExpectWord("declare") || !ExpectWord("shader") || !Declaration(declaration)) return false;
      // Reached only after the closing "end declare"; declarations finished before a later error
      // stay in the vector.
      declarations.push_back(std::move(declaration));
    }
    return true;
  }

 private:
  bool Advance() { return tokens_.Next(token_, error_); }

  bool Fail(const std::string& expected) {
    std::string found;
    switch (token_.kind) {
      case TokenKind::End: found = "the end of the file"; break;
      case TokenKind::String: found = "\"" + token_.text + "\""; break;
      case TokenKind::Annotation: found = "an annotation"; break;
      default: found = "'" + token_.text + "'";
    }
    error_ = "line " + std::to_string(token_.line) + ": expected " + expected + ", found " + found;
    return false;
  }

  bool IsWord(const char* word) const { return token_.kind == TokenKind::Word && token_.text == word; }
  // The kind is tested too, since a quoted "}" has the same text as the brace.
  bool IsPunct(char c) const { return token_.kind == TokenKind::Punct && token_.text[0] == c; }

  bool ExpectWord(const char* word) {
    if (!IsWord(word)) return Fail(std::string("'") + word + "'");
    return Advance();
  }
  bool ExpectPunct(char c) {
    if (!IsPunct(c)) return Fail(std::string("'") + c + "'");
    return Advance();
  }
  bool ExpectString(std::string& text) {
    if (token_.kind != TokenKind::String) return Fail("a quoted name");
    text = token_.text;
    return Advance();
  }

  // A simple type name, possibly of two words ("color texture").
  std::optional<miParam_type> SimpleType() {
    static const struct {
      const char* word;
      miParam_type type;
    } kTypes[] = {{"boolean", miTYPE_BOOLEAN}, {"integer", miTYPE_INTEGER},     {"scalar", miTYPE_SCALAR},
                  {"string", miTYPE_STRING},   {"color", miTYPE_COLOR},         {"vector", miTYPE_VECTOR},
                  {"transform", miTYPE_TRANSFORM}, {"shader", miTYPE_SHADER},   {"geometry", miTYPE_GEOMETRY},
                  {"light", miTYPE_LIGHT},     {"material", miTYPE_MATERIAL}};
    // Leaves the token in place: the caller takes it, or reports it when no type matches.
    if (token_.kind != TokenKind::Word) return std::nullopt;
    for (const auto& entry : kTypes)
      if (token_.text == entry.word) return entry.type;
    return std::nullopt;
  }

  // [array] (type | struct { params }) "name"; for the result no name.
  bool Parameter(DeclaredParam& parameter, int depth, bool named) {
    if (depth > kMaxNesting) return Fail("less deeply nested parameters");
    if (IsWord("array")) {
      // The array mark stands beside the type, which stays that of one element; miTYPE_ARRAY is
      // not used.
      parameter.array = true;
      if (!Advance()) return false;
    }
    if (IsWord("struct")) {
      parameter.type = miTYPE_STRUCT;
      if (!Advance()) return false;
      if (named && !ExpectString(parameter.name)) return false;
      if (!ExpectPunct('{') || !ParameterList(parameter.members, '}', depth + 1)) return false;
      return true;
    }
    const std::optional<miParam_type> type = SimpleType();
    if (!type) return Fail("a parameter type");
    parameter.type = *type;
    if (!Advance()) return false;
    // Names are quoted, so a bare texture can only belong to the type: color then texture gives
    // miTYPE_COLOR_TEX. After a type with no texture form it is an error.
    if (IsWord("texture")) {
      if (parameter.type != miTYPE_COLOR && parameter.type != miTYPE_SCALAR && parameter.type != miTYPE_VECTOR)
        return Fail("a parameter name");
      parameter.type = parameter.type == miTYPE_COLOR    ? miTYPE_COLOR_TEX
                       : parameter.type == miTYPE_SCALAR ? miTYPE_SCALAR_TEX
                                                         : miTYPE_VECTOR_TEX;
      if (!Advance()) return false;
    }
    return !named || ExpectString(parameter.name);
  }

  // Parameters up to the closing character, each optionally followed by a comma; annotations
  // attach to the parameter before them.
  bool ParameterList(std::vector<DeclaredParam>& parameters, char close, int depth) {
    while (!IsPunct(close)) {
      // Without this test a missing closer would be reported as a missing parameter type.
      if (token_.kind == TokenKind::End) return Fail(std::string("'") + close + "'");
      if (token_.kind == TokenKind::Annotation) {
        // An annotation ahead of the first parameter has nothing to attach to and is dropped. One
        // after a comma still goes to the parameter before that comma.
        if (!parameters.empty()) parameters.back().annotations.push_back(token_.text);
        if (!Advance()) return false;
        continue;
      }
      DeclaredParam parameter;
      if (!Parameter(parameter, depth, true)) return false;
      parameters.push_back(std::move(parameter));
      if (IsPunct(',') && !Advance()) return false;
    }
    return Advance();
  }

  bool Gui(ShaderDeclaration& declaration) {
    if (!ExpectString(declaration.gui) || !ExpectPunct('{')) return false;
    while (!IsPunct('}')) {
      if (token_.kind == TokenKind::Annotation) {
        if (!Advance()) return false;
        continue;
      }
      DeclaredControl control;
      if (!ExpectWord("control") || !ExpectString(control.name)) return false;
      if (token_.kind == TokenKind::String && !ExpectString(control.label)) return false;
      if (IsPunct('(')) {
        if (!Advance()) return false;
        while (!IsPunct(')')) {
          if (token_.kind != TokenKind::String && token_.kind != TokenKind::Number && token_.kind != TokenKind::Word)
            return Fail("a control option or ')'");
          // Options keep only their text, so 1 and "1" end up the same.
          control.options.push_back(token_.text);
          if (!Advance()) return false;
          if (IsPunct(',') && !Advance()) return false;
        }
        if (!Advance()) return false;
      }
      declaration.controls.push_back(std::move(control));
    }
    return Advance();
  }

  bool Declaration(ShaderDeclaration& declaration) {
    if (!Parameter(declaration.result, 0, false) || !ExpectString(declaration.name) || !ExpectPunct('(') ||
        !ParameterList(declaration.parameters, ')', 1))
      return false;
    while (!IsWord("end")) {
      if (token_.kind == TokenKind::Annotation) {
        declaration.annotations.push_back(token_.text);
        if (!Advance()) return false;
      } else if (IsWord("version")) {
        if (!Advance()) return false;
        // Digits only and at most nine, so std::stoi cannot overflow: 999999999 still fits a
        // 32-bit int, and -1 or 1.5 is refused.
        if (token_.kind != TokenKind::Number || token_.text.find_first_not_of("0123456789") != std::string::npos ||
            token_.text.size() > 9)
          return Fail("a version number");
        declaration.version = std::stoi(token_.text);
        if (!Advance()) return false;
      } else if (IsWord("apply")) {
        do {
          // Passes the word apply in the first round and a comma in later ones, so a comma has to
          // be followed by another kind.
          if (!Advance()) return false;
          if (token_.kind != TokenKind::Word) return Fail("a shader kind after 'apply'");
          declaration.apply.push_back(token_.text);
          if (!Advance()) return false;
        } while (IsPunct(','));
      } else if (IsWord("gui")) {
        if (!Advance() || !Gui(declaration)) return false;
      } else {
        // The end of the file also arrives here, which ends the loop.
        return Fail("'version', 'apply', 'gui' or 'end declare'");
      }
    }
    return Advance() && ExpectWord("declare");
  }

  Tokenizer tokens_;
  Token token_;
  std::string& error_;
};

}  // namespace

bool ParseDeclarations(std::string_view text, std::vector<ShaderDeclaration>& declarations, std::string& error) {
  // Emptied first so that success leaves no old message. Results are appended to declarations.
  error.clear();
  Parser parser(text, error);
  return parser.File(declarations);
}

}  // namespace mr
