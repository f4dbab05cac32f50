#include "platform/Foundation/NSURL.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tq::test {
namespace {

struct Address {
    std::string text;
    OptionalText origin{};
    bool isOriginAlone = false;
};

TEST(URLs, AnAddressForTransfersNamesItsHostPlainly)
{
    for (const std::string text :
        { "", "x", "https:", "https://", "https:x", "https:/x", "https:///x", "https:////x", "http:/x", "HTTPS:/x",
            "https://:443/", "https://@/x", "https://a@:443/", "https://?x", "https://#x", "https:\\\\a\\",
            "https://\\a/", "https://a\\@b/", "https://a\\b/", "https://a b/", "https://a/ b", "https://a/\x01",
            "https://a/\xC3\xA9", "https://(null)/", "https://a%2fb/", "https://a%41/", "https://%61/", "https://*/",
            "https://a@b@c/", "https://h:x", "https://h:-1", "https://h:65536", "https://h:1:1", "https://[::1",
            "https://[::1]x", "https://[]", "https://[x]", "//a/b", "/a", "1a:b", ":a", "httpfoo.example/config.json" })
        EXPECT_FALSE(NSURL::URLWithString(text)) << text;
}

TEST(URLs, TheSameServerHasTheSameOrigin)
{
    const std::vector<Address> rows{
        { "https://host", "https://host", true },
        { "HTTPS://Host.Example:443", "https://host.example", true },
        { "https://host:/", "https://host", true },
        { "http://host:443", "http://host:443", true },
        { "https://host:0", "https://host:0", true },
        { "https://127.1/", "https://127.0.0.1", true },
        { "https://[0:0:0:0:0:0:0:1]:8443/", "https://[::1]:8443", true },
        { "https://[fe80::1%25eth0]/", "https://[fe80::1%25eth0]", true },
        { "https://[fe80::1%25eth1]/", "https://[fe80::1%25eth1]", true },
        { "https://user:word@host/", "https://host" },
        { "https://host#", "https://host" },
        { "https://host/%zz%00\\|@other/", "https://host" },
        { "https://config.json", "https://config.json", true },
        // What no transfer is for.
        { "data:,x" },
        { "localhost:443" },
        { "httpfoo.example:443/config.json" },
    };
    for (const auto& [text, origin, isOriginAlone] : rows) {
        const auto url = NSURL::URLWithString(text);
        ASSERT_TRUE(url) << text;
        EXPECT_EQ(url->absoluteString(), text);
        EXPECT_EQ(url->origin(), origin) << text;
        EXPECT_EQ(url->isOriginAlone(), isOriginAlone) << text;
    }
}

TEST(URLs, AReferenceMeansAnAddressOrNothing)
{
    const auto base = NSURL::URLWithString("https://[FE80::1%25eth0]:8443/x/w/y?z");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->scheme() + " " + base->host() + " " + base->port(), "https fe80::1%eth0 8443");
    const std::string server = "https://[FE80::1%25eth0]:8443";
    struct Row {
        std::string reference;
        OptionalText address{};
    };
    for (const auto& [reference, address] : std::vector<Row>{ { "/a/../b#f", server + "/b" },
             { "../a%2f", server + "/x/a%2f" }, { "?q", server + "/x/w/y?q" }, { "//o:1/a", "https://o:1/a" },
             { "http://o/..", "http://o/.." }, { "javascript:1", "javascript:1" }, { "https:a" }, { "https:/a" },
             { "///a" }, { "//o\\@h/" }, { "//(null)/" }, { "a b" }, { "a\n" }, { "\xC3\xA9" }, { ":a" } }) {
        const auto url = NSURL::URLWithString(reference, *base);
        EXPECT_EQ(url ? OptionalText(url->absoluteString()) : std::nullopt, address) << reference;
    }
}

} // namespace
} // namespace tq::test
