-- A variant of the Kelvor database for tests of the card import: VARIANTA and VARIANTA_CENIK
-- with the columns that the import's rules write placed after their writers, so that a
-- same-named column of the supplier table overwrites what the rule wrote (PREDEK, USE_SKLAD,
-- TYP after ID_PREDEK; ID_DPH_PRODEJ, DPH_PRODEJ after ID_DPH_NAKUP; CENA, CENA_S_DPH and
-- RABAT after CENA_NAKUP). ID_VARIANTA and ID_CENIK still come before ID_SKLAD and
-- CENA_NAKUP, which the price step needs in any case.
--
-- Runs after kelvor.sql, before any card is added (create-kelvor-db.sh --copy-wins). The two
-- tables are made again with their fixed rows and triggers.

recreate table VARIANTA (
  ID_VARIANTA integer not null primary key,
  VARIANTA varchar(10),
  VARIANTA_NAZEV varchar(50),
  ID_PREDEK integer,
  ID_DPH_NAKUP integer,
  PREDEK varchar(10),
  USE_SKLAD char(1),
  TYP integer,
  ID_DPH_PRODEJ integer,
  DPH_PRODEJ integer,
  OBLIBENE char(1),
  ID_KLASIFIKACE_VYROBKU integer,
  PRAHOVA_HODNOTA_NULOVANI integer,
  CAROVY_KOD varchar(30),
  ID_MERNA_JEDNOTKA_SK integer,
  MERNA_JEDNOTKA_SK varchar(10),
  ID_MERNA_JEDNOTKA_VY integer,
  MERNA_JEDNOTKA_VY varchar(10),
  VYROBCE varchar(10),
  PREVOD_JEDNOTEK double precision,
  ID_ZALOZIL integer,
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

recreate table VARIANTA_CENIK (
  ID_VARIANTA_CENIK integer not null primary key,
  ID_VARIANTA integer,
  ID_CENIK integer,
  CENIK varchar(30),
  ID_ZPUSOB_OCENENI integer,
  ZPUSOB_OCENENI varchar(30),
  TOLERANCE integer,
  VYCHOZI_RABAT double precision,
  ID_SKLAD integer,
  SKLAD varchar(10),
  REZIE double precision,
  CENA_NAKUP double precision,
  CENA double precision,
  CENA_S_DPH double precision,
  RABAT double precision
);

insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, PREDEK, USE_SKLAD, TYP, ID_PREDEK, OBLIBENE, ID_KLASIFIKACE_VYROBKU, PRAHOVA_HODNOTA_NULOVANI, PREVOD_JEDNOTEK, ID_ZALOZIL, ID_MODIFIKOVAL, ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE)
  values (0, 'KARTY', 'Karty', null, 'N', 0, -1, 'N', 1, 1000, 1, -1, -1, -1, -1, -1);
insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, PREDEK, USE_SKLAD, TYP, ID_PREDEK, OBLIBENE, ID_KLASIFIKACE_VYROBKU, PRAHOVA_HODNOTA_NULOVANI, PREVOD_JEDNOTEK, ID_ZALOZIL, ID_MODIFIKOVAL, ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE)
  values (-2, 'OSTATNI', 'Ostatní', 'Karty', 'N', 0, 0, 'N', 1, 1000, 1, -1, -1, -1, -1, -1);
insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, PREDEK, USE_SKLAD, TYP, ID_PREDEK, OBLIBENE, ID_KLASIFIKACE_VYROBKU, PRAHOVA_HODNOTA_NULOVANI, PREVOD_JEDNOTEK, ID_ZALOZIL, ID_MODIFIKOVAL, ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE)
  values (-3, 'VAKCINA', 'Vakcína', 'Karty', 'N', 0, 0, 'N', 1, 1000, 1, -1, -1, -1, -1, -1);
insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, PREDEK, USE_SKLAD, TYP, ID_PREDEK, OBLIBENE, ID_KLASIFIKACE_VYROBKU, PRAHOVA_HODNOTA_NULOVANI, PREVOD_JEDNOTEK, ID_ZALOZIL, ID_MODIFIKOVAL, ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE)
  values (-4, 'LEK', 'Lék', 'Karty', 'N', 0, 0, 'N', 1, 1000, 1, -1, -1, -1, -1, -1);
insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, PREDEK, USE_SKLAD, TYP, ID_PREDEK, OBLIBENE, ID_KLASIFIKACE_VYROBKU, PRAHOVA_HODNOTA_NULOVANI, PREVOD_JEDNOTEK, ID_ZALOZIL, ID_MODIFIKOVAL, ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE)
  values (-5, 'MATERIAL', 'Materiál', 'Karty', 'N', 0, 0, 'N', 1, 1000, 1, -1, -1, -1, -1, -1);
insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, PREDEK, USE_SKLAD, TYP, ID_PREDEK, OBLIBENE, ID_KLASIFIKACE_VYROBKU, PRAHOVA_HODNOTA_NULOVANI, PREVOD_JEDNOTEK, ID_ZALOZIL, ID_MODIFIKOVAL, ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE)
  values (-6, 'UKON', 'Úkon', 'Karty', 'N', 0, 0, 'N', 1, 1000, 1, -1, -1, -1, -1, -1);
insert into VARIANTA_CENIK (ID_VARIANTA_CENIK, ID_VARIANTA, CENA, CENA_S_DPH, RABAT, ID_CENIK, CENIK, ID_ZPUSOB_OCENENI, ZPUSOB_OCENENI, TOLERANCE, VYCHOZI_RABAT, ID_SKLAD, SKLAD, REZIE, CENA_NAKUP)
  values (1, 0, 0, 0, 10, 1, 'Ordinace', 1, 'Nákupní cena', null, 10, -1, 'Nepoužit', 0, 0);

commit;

set term ^ ;

create trigger TRG_VARIANTA_BI for VARIANTA active before insert position 0
as
begin
  if (new.ID_VARIANTA is null) then new.ID_VARIANTA = gen_id(GEN_VARIANTA, 1);
end;
^

create trigger TRG_VARIANTA_CENIK_BI for VARIANTA_CENIK active before insert position 0
as
begin
  if (new.ID_VARIANTA_CENIK is null) then new.ID_VARIANTA_CENIK = gen_id(GEN_VARIANTA_CENIK, 1);
end;
^

create trigger TRG_VARIANTA_ZURNAL_IU for VARIANTA active after insert or update position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM)
    values ('VARIANTA', new.ID_VARIANTA, case when inserting then 'I' else 'U' end, current_timestamp);
end;
^

set term ; ^

commit;
