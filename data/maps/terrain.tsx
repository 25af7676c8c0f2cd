<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" tiledversion="1.10.2" name="terrain" tilewidth="64" tileheight="64" tilecount="17" columns="0">
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0">
  <properties>
   <property name="name" value="base"/>
  </properties>
  <image source="../tiles/base.png" width="64" height="64"/>
 </tile>
 <tile id="1">
  <properties>
   <property name="name" value="floor"/>
  </properties>
  <image source="../tiles/floor.png" width="64" height="64"/>
 </tile>
 <tile id="2">
  <properties>
   <property name="name" value="grass0"/>
  </properties>
  <image source="../tiles/grass0.png" width="64" height="64"/>
 </tile>
 <tile id="3">
  <properties>
   <property name="name" value="dirtRoad"/>
  </properties>
  <image source="../tiles/dirtRoad.png" width="64" height="64"/>
 </tile>
 <tile id="4">
  <properties>
   <property name="name" value="way"/>
  </properties>
  <image source="../tiles/way.png" width="64" height="64"/>
 </tile>
 <tile id="5">
  <properties>
   <property name="name" value="water"/>
  </properties>
  <image source="../tiles/water.png" width="64" height="64"/>
 </tile>
 <tile id="6">
  <properties>
   <property name="name" value="water_wave"/>
  </properties>
  <image source="../tiles/water_wave.png" width="64" height="64"/>
 </tile>
 <tile id="7">
  <properties>
   <property name="name" value="water_shuicao"/>
  </properties>
  <image source="../tiles/water_shuicao.png" width="64" height="64"/>
 </tile>
 <tile id="8">
  <properties>
   <property name="name" value="water_shitou"/>
  </properties>
  <image source="../tiles/water_shitou.png" width="64" height="64"/>
 </tile>
 <tile id="9">
  <properties>
   <property name="name" value="swamp"/>
  </properties>
  <image source="../tiles/swamp.png" width="64" height="64"/>
 </tile>
 <tile id="10">
  <properties>
   <property name="name" value="desert"/>
  </properties>
  <image source="../tiles/desert.png" width="64" height="64"/>
 </tile>
 <tile id="11">
  <properties>
   <property name="name" value="Hills"/>
  </properties>
  <image source="../tiles/Hills.png" width="64" height="64"/>
 </tile>
 <tile id="12">
  <properties>
   <property name="name" value="desertHills"/>
  </properties>
  <image source="../tiles/desertHills.png" width="64" height="64"/>
 </tile>
 <tile id="13">
  <properties>
   <property name="name" value="Cliff"/>
  </properties>
  <image source="../tiles/Cliff.png" width="64" height="64"/>
 </tile>
 <tile id="14">
  <properties>
   <property name="name" value="Shu"/>
  </properties>
  <image source="../tiles/Shu.png" width="64" height="64"/>
 </tile>
 <tile id="15">
  <properties>
   <property name="name" value="treeTop"/>
  </properties>
  <image source="../tiles/treeTop.png" width="64" height="64"/>
 </tile>
 <tile id="16">
  <properties>
   <property name="name" value="floor_building"/>
  </properties>
  <image source="../tiles/floor_building.png" width="64" height="64"/>
 </tile>
</tileset>
