// The I/O bus: every port access of the program goes through here to the device that answers it,
// and on the way out takes the hardware interrupts that came meanwhile.
#include <memory>

#include "platform/bios/video_bios.h"
#include "platform/music/music.h"
#include "platform/ports/pc_hardware.h"
#include "platform/ports/port_layer.h"
#include "platform/ports/ports.h"
#include "platform/ports/sound_blaster.h"

[[gnu::weak]] bool HostAudioOpen();

namespace {

constexpr uint16_t CardSlotPorts = 16;
constexpr uint16_t VgaFirstPort = 0x3C0;
constexpr uint16_t VgaLastPort = 0x3DF;
constexpr uint8_t EmptyBus = 0xFF;

PortDevice* PluggedCard = nullptr;
bool SlotDecided = false;
std::unique_ptr<SoundBlasterCard> OwnCard;

bool InCardSlot(uint16_t port) { return port >= CardSlotBase && port < CardSlotBase + CardSlotPorts; }

// The music kit says whether the program reaches the host's sound. A program that does not carry
// the kit (the viewers, the players) reaches none, and so has an empty slot: the reference is
// weak, so that those programs need not carry the kit for the question.
bool HostAudioReached() { return &HostAudioOpen != nullptr && HostAudioOpen(); }

}  // namespace

void PlugCard(PortDevice* card) {
  PluggedCard = card;
  SlotDecided = true;
}

// The card is the program's own: a program started from this one finds an empty slot until it
// asks the host's sound itself.
PortDevice* CardInSlot() {
  if (!SlotDecided) {
    SlotDecided = true;
    if (HostAudioReached()) {
      if (!OwnCard) OwnCard = std::make_unique<SoundBlasterCard>();
      PluggedCard = OwnCard.get();
    }
  }
  return PluggedCard;
}

uint8_t PortIn(uint16_t port) {
  PortLayerSection section;
  if (port == InterruptCommandPort || port == InterruptMaskPort) return InterruptControllerIn(port);
  if (port >= TimerChannel0Port && port <= TimerModePort) return IntervalTimerIn(port);
  if (port >= VgaFirstPort && port <= VgaLastPort) return VgaPortIn(port);
  if (InCardSlot(port)) {
    if (PortDevice* card = CardInSlot()) return card->In(static_cast<uint16_t>(port - CardSlotBase));
  }
  return EmptyBus;
}

void PortOut(uint16_t port, uint8_t value) {
  PortLayerSection section;
  if (port == InterruptCommandPort || port == InterruptMaskPort) {
    InterruptControllerOut(port, value);
  } else if (port >= TimerChannel0Port && port <= TimerModePort) {
    IntervalTimerOut(port, value);
  } else if (port >= VgaFirstPort && port <= VgaLastPort) {
    VgaPortOut(port, value);
  } else if (InCardSlot(port)) {
    if (PortDevice* card = CardInSlot()) card->Out(static_cast<uint16_t>(port - CardSlotBase), value);
  }
}

void ResetPortLayer() {
  ResetIntervalTimer();
  ResetInterrupts();
  PluggedCard = nullptr;
  SlotDecided = false;
  OwnCard.reset();
}
