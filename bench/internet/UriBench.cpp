// Uri::Parse plus Format over 24 realistic URIs (user information, IP literals, ports, escapes,
// long queries) beside uriparser (parse, then write back with uriToStringA) and Poco::URI
// (assign, then toString). Each library reuses its own objects and output buffer. Then the
// percent coders over 64 KiB of mixed text beside uriparser's uriEscapeExA and
// uriUnescapeInPlaceExA (which needs the escaped text copied in first, counted in its time).
#include <tessera/internet/Uri.h>

#include <random>
#include <string>
#include <vector>

#include <Poco/URI.h>
#include <benchmark/benchmark.h>
#include <uriparser/Uri.h>

namespace {

const std::vector<std::string>& Uris() {
  static const std::vector<std::string> uris = {
      "http://www.example.com/",
      "https://user:pa%24%24word@secure.example.org:8443/account/settings?tab=security&lang=en#2fa",
      "http://[2001:db8:85a3::8a2e:370:7334]:8080/index.html",
      "http://[::1]/",
      "ftp://anonymous@ftp.funet.fi/pub/Linux/kernel/v6.x/linux-6.1.tar.xz",
      "https://www.google.com/search?q=uri+parser+benchmark&oq=uri+parser&aqs=chrome..69i57j0l5."
      "4221j0j7&sourceid=chrome&ie=UTF-8&num=50&start=10&safe=off&hl=en-GB",
      "https://en.wikipedia.org/wiki/Uniform_Resource_Identifier#Syntax",
      "https://de.wikipedia.org/wiki/M%C3%BCnchen_Hauptbahnhof?action=history&offset=20240101",
      "mailto:john.doe@example.com",
      "file:///home/user/Documents/Quarterly%20Report%20(final).pdf",
      "http://192.168.0.1:8080/cgi-bin/status.cgi?refresh=30&verbose=1",
      "https://api.example.com/v2/users/12345/orders?status=shipped&sort=-created_at&page=3&per_page=100"
      "&fields=id,total,items&include=customer,address",
      "http://example.com/path/with%20spaces/and%2Fslashes/file%23name.txt?x=%26%3D%3F",
      "ldap://[2001:db8::7]/c=GB?objectClass?one",
      "urn:oasis:names:specification:docbook:dtd:xml:4.1.2",
      "https://cdn.example.net/assets/js/app.min.js?v=3.14.159&integrity=sha384-oqVuAfXRKap7fdgcCY5uykM6"
      "%2BR9GqQ8K%2FuxoR3Q2",
      "http://admin:secret@10.0.0.254:81/setup.cgi?next_file=netgear.cfg&todo=syscmd",
      "https://maps.example.com/@48.8583701,2.2944813,17z/data=!3m1!4b1!4m5!3m4",
      "tel:+1-816-555-1212",
      "https://shop.example.co.uk/en-gb/search?q=caf%C3%A9+cr%C3%A8me&filter%5Bprice%5D%5Bmin%5D=10"
      "&filter%5Bprice%5D%5Bmax%5D=250&utm_source=newsletter&utm_medium=email&utm_campaign=spring",
      "ws://chat.example.com:9000/socket?token=eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxMjM0NTY3ODkwIn0.dozjgN",
      "http://xn--nxasmq6b.example/%E4%BE%8B%E5%AD%90/index.php?id=42#top",
      "https://user@git.example.org:2222/group/project.git",
      "https://example.org/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/t/u/v/w/x/y/z/index.html?lang=fr#s",
  };
  return uris;
}

void BM_UriParseFormat(benchmark::State& state) {
  Tessera::Uri uri;
  std::string out;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : Uris()) {
      bool ok = uri.Parse(text) && uri.Format(out);
      benchmark::DoNotOptimize(ok);
      bytes += out.size();
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Uris().size()));
}
BENCHMARK(BM_UriParseFormat);

void BM_UriparserParseFormat(benchmark::State& state) {
  UriUriA uri;
  std::string out;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : Uris()) {
      const char* error;
      if (uriParseSingleUriExA(&uri, text.data(), text.data() + text.size(), &error) != URI_SUCCESS)
        state.SkipWithError("uriparser refused a URI");
      int required = 0;
      uriToStringCharsRequiredA(&uri, &required);
      out.resize(static_cast<std::size_t>(required) + 1);
      int written = 0;
      uriToStringA(&out[0], &uri, required + 1, &written);
      out.resize(static_cast<std::size_t>(written - 1));
      bytes += out.size();
      uriFreeUriMembersA(&uri);
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Uris().size()));
}
BENCHMARK(BM_UriparserParseFormat);

void BM_PocoUriParseFormat(benchmark::State& state) {
  Poco::URI uri;
  std::string out;
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : Uris()) {
      uri = text;
      out = uri.toString();
      bytes += out.size();
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * Uris().size()));
}
BENCHMARK(BM_PocoUriParseFormat);

// Letters and digits for the most part, with spaces, punctuation and UTF-8 sequences mixed in.
const std::string& MixedText() {
  static const std::string text = [] {
    const std::string pieces[] = {"word", "Text", "2024", " ", "/", "-", "_", ".", "?", "&", "=",
                                  "caf\xC3\xA9", "\xE4\xBE\x8B", "%", "(x)", "~", "#", "+"};
    std::mt19937 random(11);
    std::string result;
    while (result.size() < 64 * 1024) result += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    result.resize(64 * 1024);
    return result;
  }();
  return text;
}

const std::string& EscapedText() {
  static const std::string text = [] {
    std::string result;
    Tessera::UriPercentEncode(MixedText().data(), static_cast<unsigned int>(MixedText().size()), result,
                              nullptr);
    return result;
  }();
  return text;
}

void BM_UriPercentEncode(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    Tessera::UriPercentEncode(MixedText().data(), static_cast<unsigned int>(MixedText().size()), out,
                              nullptr);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * MixedText().size()));
}
BENCHMARK(BM_UriPercentEncode);

void BM_UriparserEscape(benchmark::State& state) {
  std::string out(MixedText().size() * 3 + 1, '\0');
  for (auto _ : state) {
    const char* end = uriEscapeExA(MixedText().data(), MixedText().data() + MixedText().size(), &out[0],
                                   URI_FALSE, URI_FALSE);
    benchmark::DoNotOptimize(end);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * MixedText().size()));
}
BENCHMARK(BM_UriparserEscape);

void BM_UriPercentDecode(benchmark::State& state) {
  std::string out;
  for (auto _ : state) {
    bool ok = Tessera::UriPercentDecode(EscapedText().data(), static_cast<unsigned int>(EscapedText().size()),
                                        out);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * EscapedText().size()));
}
BENCHMARK(BM_UriPercentDecode);

void BM_UriparserUnescape(benchmark::State& state) {
  std::string buffer;
  for (auto _ : state) {
    buffer.assign(EscapedText());
    const char* end = uriUnescapeInPlaceExA(&buffer[0], URI_FALSE, URI_BR_DONT_TOUCH);
    benchmark::DoNotOptimize(end);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * EscapedText().size()));
}
BENCHMARK(BM_UriparserUnescape);

}  // namespace
