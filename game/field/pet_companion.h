// The pet companion's flag model and conversions: which pet follows the party, which pets have
// joined in which form, and the lead's ride state, all kept as story flags whose numbers come
// from the default data; pet ids and indices; the riders' ride images. The field's sequences
// (call key, mount, dismount, change, jump; game mode 13) are PeopleClass members in
// pet_companion.cpp; the menus, the battle and the party's links call the helpers here.
#pragma once

class ManClass;
class PeopleClass;

// Words of the follow-pet record PeopleClass::m_FollowPet (28 words, saved whole).
enum FollowPetWord {
  kFollowPetHasMan = 0,     // a pet man was among the people read from a save
  kFollowPetRiding = 1,     // the lead rides
  kFollowPetBaseIndex = 2,  // 1..5
  kFollowPetId = 3,
  kFollowPetMountSeq = 4,   // sequence states: 0 idle, 1 start, 2 running, 3 finish
  kFollowPetDismountSeq = 5,
  kFollowPetIdleSeq = 6,    // nothing starts it
  kFollowPetChangeSeq = 9,
  kFollowPetChangeIndex = 10,
  kFollowPetChangeForm = 11,
  kFollowPetJumpOff = 12,   // 1: the pet jump's click test fails
  kFollowPetJumpSeq = 13,
  kFollowPetJumpX = 14,
  kFollowPetJumpY = 15,
};

// Pet state: 1, 2 (riding), 0 or 3 from the first of the flags of default data 379, 380, 381,
// 382 that is set; -1 when none is. Set (0..3) clears all four and sets its own; clear clears.
int GetPetState();
void SetPetState(int nState);
void ClearPetState();
// Pet index 1..5 follows the party (the five follow flags 373..377 cleared, its own set); an
// index outside 1..5 ends the program ("SetPetFollowEvent").
void SetPetFollowEvent(int nIndex);
// The pet id of the first follow flag set (373 first), 0 when none is.
int GetFollowPetId();
// Index 1..5: both joined flags of its pair cleared, then the first set for form 0, the second
// for form 1 (other forms leave both clear); other indices do nothing.
void SetPetJoined(int nIndex, int nForm);
// Base pet ids 21, 23, 25, 27, 29 are indices 1..5 (other ids 0). Form 0 is the base id, form
// 1 the id after it; another form or index gives 0. The tests answer 0 valid, -1 not.
int PetIdToIndex(int nId);
int PetIndexToId(int nIndex, int nForm);
int IsBasePetId(int nId);
int IsPetIndex(int nIndex);
// The controlled rider's image for ride kind 1, 2 or 3 (default data 387, 389, 386 for hero A;
// 391, 393, 390 for hero B); -1 for another lead or kind.
int GetPetRideImage(int nKind);
// The ride form a rider shows now: 3, 1 or 2 by its image; 0 for another man or image.
int GetLeadPetForm(const ManClass* pMan);

// The riding lead's jump of 15 steps from (x0, y0) to (tx, ty) at animation frame nFrame: on
// frames 1..14 at the start plus frame x the step ((target - start) / 15, truncated), from
// frame 16 on the target (1, *px and *py set); at frames 0 and 15 it stays where it is (0).
int GetPetJumpPosition(int x0, int y0, int tx, int ty, int nFrame, int* px, int* py);

// The pet entries of the game data's link table and the map toolbar's field, answered by the
// field object while it lives (PeopleClass's constructor and destructor).
void InstallPetCompanionLinks(PeopleClass* pPeople);
void RemovePetCompanionLinks(PeopleClass* pPeople);
