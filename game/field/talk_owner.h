// What the talk players ask of the field object that owns them: a man of the map by id, and a
// field command run when a line or a talk ends. PeopleTalkOwner answers through the field
// object (PeopleClass); tests give the players a fake.
#pragma once

class ManClass;
class PeopleClass;

class TalkOwner {
 public:
  virtual ~TalkOwner() = default;
  // The man of the id (nKind 1: any man of the map), or null.
  virtual ManClass* GetManData(int nManId, int nKind) = 0;
  // A field command {returnMode, code, argument 1, argument 2}; code 0 does nothing.
  virtual void RunEventCommand(int nCode, int nArg1, int nArg2, int nReturnMode) = 0;
};

// The field object as an owner (null: no owner, every question answers nothing).
class PeopleTalkOwner : public TalkOwner {
 public:
  explicit PeopleTalkOwner(PeopleClass* pPeople) : m_pPeople(pPeople) {}
  ManClass* GetManData(int nManId, int nKind) override;
  void RunEventCommand(int nCode, int nArg1, int nArg2, int nReturnMode) override;
  PeopleClass* GetPeople() const { return m_pPeople; }

 private:
  PeopleClass* m_pPeople;
};
