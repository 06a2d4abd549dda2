// Network interfaces and host names: the kernel's interface list through a
// datagram socket, and the system's host database. Texts go into buffers of
// the caller; a value that cannot be had leaves its buffer as it was.
#include "qm_probes.h"

#include "qm_error.h"
#include "qm_fields.h"
#include "qm_strings.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Serves two kinds of query. For interfaces, qm_getNetworkInfos fetches the kernel's list, picks
// the entry by name and asks for each further property with its own ioctl; qm_getIPAdress wraps it
// and keeps only the address. For hosts, the two lookups by name and by address hand their result
// to describeHost, which first empties the caller's buffers.
constexpr char kSource[] = "vrn4net";

// The hardware types whose interfaces are described in full: NET/ROM,
// Ethernet, experimental Ethernet, IEEE 802 and PPP.
bool describedHardware(unsigned short type) {
  return type == ARPHRD_NETROM || type == ARPHRD_ETHER || type == ARPHRD_EETHER ||
         type == ARPHRD_IEEE802 || type == ARPHRD_PPP;
}

// A null buffer means that the value is not wanted. Any other buffer must hold
// QM_NETWORK_TEXT_SIZE bytes; longer text is cut.
void put(char* buffer, const std::string& text) {
  if (buffer != nullptr) std::snprintf(buffer, QM_NETWORK_TEXT_SIZE, "%s", text.c_str());
}

std::string dotted(const sockaddr& address) {
  const auto* inet = reinterpret_cast<const sockaddr_in*>(&address);
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &inet->sin_addr, text, sizeof text);
  return text;
}

// Owns the descriptor that the ioctl calls need as a handle; no data is sent through it. Copying
// is forbidden because two owners would close the same descriptor.
class Socket {
 public:
  Socket() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

void reportFailure(const char* what) {
  qm_Error(QM_ERR_PROGRAM, what, kSource, "qm_getNetworkInfos", __LINE__);
}

// The interface list, grown by one entry until a whole entry stays free.
bool interfaceList(int fd, std::vector<ifreq>& entries) {
  // The kernel cuts the list to the buffer without an error, so a full buffer may hide further
  // entries. With two interfaces the first round fills both places, and the second, with three,
  // leaves one free and returns two entries.
  std::size_t capacity = 2;
  for (;;) {
    std::vector<ifreq> buffer(capacity);
    ifconf request{};
    request.ifc_len = static_cast<int>(capacity * sizeof(ifreq));
    request.ifc_req = buffer.data();
    if (::ioctl(fd, SIOCGIFCONF, &request) < 0) return false;
    const std::size_t used = static_cast<std::size_t>(request.ifc_len);
    if (used + sizeof(ifreq) <= capacity * sizeof(ifreq)) {
      buffer.resize(used / sizeof(ifreq));
      entries = std::move(buffer);
      return true;
    }
    ++capacity;
  }
}

// The rest of the interface's description after its name and address.
void describe(int fd, const ifreq& entry, short flags, char* netmask, char* broadcast,
              char* mtu, char* metric) {
  // Each ioctl writes its answer over the address part of the request, so every query starts from
  // a new copy of the entry, whose name selects the interface.
  ifreq request = entry;
  if (::ioctl(fd, SIOCGIFNETMASK, &request) == 0) {
    const std::string mask = dotted(request.ifr_netmask);
    // A mask of all ones is not passed on; the caller's buffer keeps its content.
    if (mask != "255.255.255.255") put(netmask, mask);
  }
  request = entry;
  if ((flags & IFF_BROADCAST) != 0 && ::ioctl(fd, SIOCGIFBRDADDR, &request) == 0) {
    const std::string address = dotted(request.ifr_broadaddr);
    if (address != "0.0.0.0") put(broadcast, address);
  }
  request = entry;
  if (::ioctl(fd, SIOCGIFMTU, &request) == 0)
    put(mtu, std::to_string(static_cast<unsigned>(request.ifr_mtu)));
  request = entry;
  if (::ioctl(fd, SIOCGIFMETRIC, &request) == 0)
    put(metric, std::to_string(static_cast<unsigned>(request.ifr_metric)));
}

void describeHost(const hostent* host, char* officialName, char* addressNumber,
                  char* dottedAddress) {
  // Emptied before any check, so a failed lookup leaves empty texts and not those of an earlier
  // call.
  for (char* buffer : {officialName, addressNumber, dottedAddress})
    if (buffer != nullptr) buffer[0] = '\0';
  // Only IPv4 results are described, and of several addresses only the first.
  if (host == nullptr || host->h_addrtype != AF_INET || host->h_addr_list[0] == nullptr) return;
  std::int32_t number = 0;
  std::memcpy(&number, host->h_addr_list[0], sizeof number);
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, host->h_addr_list[0], text, sizeof text);
  if (officialName != nullptr)
    std::snprintf(officialName, QM_PROBE_TEXT_SIZE, "%s", qm_field::orEmpty(host->h_name));
  if (addressNumber != nullptr) std::snprintf(addressNumber, QM_PROBE_TEXT_SIZE, "%i", number);
  if (dottedAddress != nullptr) std::snprintf(dottedAddress, QM_PROBE_TEXT_SIZE, "%s", text);
}

}  // namespace

bool qm_getNetworkInfos(const char* name, char* interfaceName, char* address,
                        char* hardwareAddress, char* netmask, char* broadcast, char* mtu,
                        char* metric) {
  const Socket socket;
  if (socket.fd() < 0) {
    reportFailure("Cannot open socket.");
    return false;
  }
  std::vector<ifreq> entries;
  if (!interfaceList(socket.fd(), entries)) {
    reportFailure("ioctl SIOCGIFCONF");
    return false;
  }
  // A null name becomes the empty text, which matches no interface name.
  const std::string wanted = qm_field::orEmpty(name);
  bool found = false;
  for (const ifreq& entry : entries) {
    ifreq request = entry;
    if (::ioctl(socket.fd(), SIOCGIFFLAGS, &request) < 0) continue;
    const short flags = request.ifr_flags;
    // A name may fill all IFNAMSIZ bytes without a NUL, so its length is bounded here.
    if (wanted != std::string(entry.ifr_name, strnlen(entry.ifr_name, IFNAMSIZ))) continue;
    // Set before the hardware query: an interface of another type, such as loopback, still gives
    // true but fills only name and address.
    found = true;
    put(interfaceName, wanted);
    put(address, dotted(entry.ifr_addr));
    request = entry;
    if (::ioctl(socket.fd(), SIOCGIFHWADDR, &request) < 0 ||
        !describedHardware(request.ifr_hwaddr.sa_family))
      continue;
    const auto* bytes = reinterpret_cast<const unsigned char*>(request.ifr_hwaddr.sa_data);
    // An address of six zero bytes counts as none and is left out; the remaining values are still
    // described.
    if (std::any_of(bytes, bytes + 6, [](unsigned char b) { return b != 0; })) {
      char text[QM_NETWORK_TEXT_SIZE];
      std::snprintf(text, sizeof text, "%2.2x.%2.2x.%2.2x.%2.2x.%2.2x.%2.2x", bytes[0], bytes[1],
                    bytes[2], bytes[3], bytes[4], bytes[5]);
      put(hardwareAddress, text);
    }
    describe(socket.fd(), entry, flags, netmask, broadcast, mtu, metric);
    break;
  }
  return found;
}

char* qm_getIPAdress(const char* name) {
  // The zeroed buffers make the result an empty text when the interface is not found, which is why
  // the return value below is not needed.
  char buffers[7][QM_NETWORK_TEXT_SIZE] = {};
  qm_getNetworkInfos(name, buffers[0], buffers[1], buffers[2], buffers[3], buffers[4], buffers[5],
                     buffers[6]);
  return qm_StrAlloc("qm_getIPAdress", buffers[1]);
}

void qm_getHostbyName(const char* host, char* officialName, char* addressNumber,
                      char* dottedAddress) {
  // The lookup returns static storage that a later lookup may overwrite, so it is formatted at
  // once. A null host only empties the buffers.
  describeHost(host != nullptr ? ::gethostbyname(host) : nullptr, officialName, addressNumber,
               dottedAddress);
}

// The address must point to four bytes in network order.
void qm_getHostbyADDR(const unsigned char* address, char* officialName, char* addressNumber,
                      char* dottedAddress) {
  describeHost(address != nullptr ? ::gethostbyaddr(address, 4, AF_INET) : nullptr, officialName,
               addressNumber, dottedAddress);
}
