// Interface and host look-ups against the machine's own loop-back interface
// and "/etc/hosts".
#include "qm_probes.h"
#include "talvo_test.h"

#include <array>
#include <cstring>
#include <string>

namespace {

using Buffers = std::array<std::array<char, QM_NETWORK_TEXT_SIZE>, 7>;

// The text is one that no look-up here returns, so a buffer the probe leaves alone can be told
// from one it wrote or cleared.
Buffers marked() {
  Buffers buffers{};
  for (auto& buffer : buffers) std::strcpy(buffer.data(), "unverändert");
  return buffers;
}

bool lookUp(const char* name, Buffers& b) {
  return qm_getNetworkInfos(name, b[0].data(), b[1].data(), b[2].data(), b[3].data(), b[4].data(),
                            b[5].data(), b[6].data());
}

TEST(NetworkInfo, LoopBackGivesNameAndAddressOnly) {
  Buffers buffers = marked();
  ASSERT_TRUE(lookUp("lo", buffers));
  EXPECT_STREQ(buffers[0].data(), "lo");
  EXPECT_STREQ(buffers[1].data(), "127.0.0.1");
  // Five of the seven values have no content for the loop-back interface; the call still succeeds
  // and leaves their buffers as they were.
  for (int i = 2; i < 7; ++i) EXPECT_STREQ(buffers[i].data(), "unverändert") << i;
  EXPECT_STREQ(qm_getIPAdress("lo"), "127.0.0.1");

  Buffers unknown = marked();
  EXPECT_FALSE(lookUp("talvo-kein-netz", unknown));
  for (const auto& buffer : unknown) EXPECT_STREQ(buffer.data(), "unverändert");
  EXPECT_STREQ(qm_getIPAdress("talvo-kein-netz"), "");
}

TEST(NetworkInfo, HostsResolveByNameAndAddress) {
  char name[QM_PROBE_TEXT_SIZE] = "x", number[QM_PROBE_TEXT_SIZE] = "x",
       dotted[QM_PROBE_TEXT_SIZE] = "x";
  qm_getHostbyName("localhost", name, number, dotted);
  EXPECT_STREQ(name, "localhost");
  // The number is the address's four bytes read as a little-endian 32-bit integer: 127 + 0*256 +
  // 0*65536 + 1*16777216 = 16777343.
  EXPECT_STREQ(number, "16777343");
  EXPECT_STREQ(dotted, "127.0.0.1");

  const unsigned char loopBack[4] = {127, 0, 0, 1};
  qm_getHostbyADDR(loopBack, name, number, dotted);
  EXPECT_STREQ(name, "localhost");
  EXPECT_STREQ(dotted, "127.0.0.1");

  // The ".invalid" domain is reserved and never resolves. The buffers still hold the previous
  // answer, so the empty texts show that a failed look-up clears them.
  qm_getHostbyName("talvo-unbekannt.invalid", name, number, dotted);
  EXPECT_STREQ(name, "");
  EXPECT_STREQ(number, "");
  EXPECT_STREQ(dotted, "");
}

}  // namespace
